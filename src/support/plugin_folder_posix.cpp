#include <API/ARK/Ark.h>
#include "support/plugin_folder.h"

namespace BrackwaterKit {

std::string PluginFilePath(std::string_view fileName) {
  // Plain concatenation: the host reports the directory without a trailing
  // separator.
  return AsaApi::Tools::GetCurrentDir() + "/ArkApi/Plugins/BrackwaterKit/" + std::string(fileName);
}

}  // namespace BrackwaterKit
