/*
 * Maps an address to the module containing it, and a module handle to the loader's file name for
 * it in UTF-8.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "sim/engine/text_conversion.h"
#include "sim/host/module_of_address.h"

namespace sim {

const void* ModuleOfAddress(const void* address) {
  HMODULE module = nullptr;
  // The address goes in the name argument, as the from-address flag requires; no module reference
  // is taken, so none has to be released.
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module)) {
    return nullptr;
  }
  return module;
}

std::string LoadedModulePath(const void* module) {
  wchar_t path[MAX_PATH]{};
  const DWORD length =
      module == nullptr ? 0 : ::GetModuleFileNameW(static_cast<HMODULE>(const_cast<void*>(module)), path, MAX_PATH);
  return length == 0 ? std::string() : WideToUtf8(std::wstring_view(path, length));
}

}  // namespace sim
