#include "config/config_loader.h"

#include <memory>

#include <API/ARK/Ark.h>
#include "config/config_file.h"

namespace BrackwaterKit {

std::string ConfigFilePath() {
  // Plain concatenation: the host reports the directory without a trailing
  // separator, and the same text works on Windows and here.
  return AsaApi::Tools::GetCurrentDir() + "/ArkApi/Plugins/" + "BrackwaterKit" + "/config.json";
}

ConfigSnapshot LoadConfig() {
  return std::make_shared<const Config>(LoadConfigFile(ConfigFilePath()));
}

}  // namespace BrackwaterKit
