// The module file the host loaded, found with dladdr on a function of ours.
#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "host/utf16_text.h"
#include "support/module_file_name.h"
#include "support/module_path.h"

namespace BrackwaterKit {

std::u16string LookUpOwnModuleFileName() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&PluginModulePath), &info) == 0 || info.dli_fname == nullptr) {
    throw std::runtime_error("Could not find the plugin's module path");
  }
  return HostText::Utf8ToUtf16(info.dli_fname);
}

}  // namespace BrackwaterKit
