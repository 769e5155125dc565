// The module file the host loaded, found with dladdr on a function of ours.
#include <dlfcn.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "host/utf16_text.h"
#include "support/module_path.h"

namespace BrackwaterKit {
namespace {

constexpr std::size_t kMaxPathUnits = 260;

std::u16string LookUpModulePath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&PluginModulePath), &info) == 0 || info.dli_fname == nullptr) {
    throw std::runtime_error("Could not find the plugin's module path");
  }
  std::u16string units = HostText::Utf8ToUtf16(info.dli_fname);
  units.resize(std::min(units.size(), kMaxPathUnits));
  return units;
}

}  // namespace

const std::u16string& PluginModulePath() {
  static const std::u16string path = LookUpModulePath();
  return path;
}

}  // namespace BrackwaterKit
