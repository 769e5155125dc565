// The module file the host loaded, found from the address of a function of
// ours with GetModuleHandleExA and read with GetModuleFileNameW.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "support/module_path.h"

namespace BrackwaterKit {
namespace {

constexpr DWORD kMaxPathUnits = 260;

std::u16string LookUpModulePath() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCSTR>(&PluginModulePath), &module)) {
    throw std::runtime_error("Could not find the plugin's module");
  }
  wchar_t buffer[kMaxPathUnits] = {};
  const DWORD length = GetModuleFileNameW(module, buffer, kMaxPathUnits);
  if (length == 0) {
    throw std::runtime_error("Could not read the plugin's module path");
  }
  return std::u16string(reinterpret_cast<const char16_t*>(buffer), length);
}

}  // namespace

const std::u16string& PluginModulePath() {
  static const std::u16string path = LookUpModulePath();
  return path;
}

}  // namespace BrackwaterKit
