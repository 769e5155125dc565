// The module file the host loaded, found from the address of a function of
// ours with GetModuleHandleExW and read with GetModuleFileNameW.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdexcept>
#include <string>

#include "support/module_file_name.h"
#include "support/module_path.h"

namespace BrackwaterKit {
namespace {

// The whole path, however long: GetModuleFileNameW fills the buffer to the
// brim and says nothing else when the path does not fit, so grow until it does.
std::wstring ModuleFileName(HMODULE module) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      throw std::runtime_error("Could not read the plugin's module path");
    }
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::u16string LookUpOwnModuleFileName() {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&PluginModulePath), &module)) {
    throw std::runtime_error("Could not find the plugin's module");
  }
  const std::wstring path = ModuleFileName(module);
  // wchar_t is one UTF-16 unit here.
  return std::u16string(path.begin(), path.end());
}

}  // namespace BrackwaterKit
