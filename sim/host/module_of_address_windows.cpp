#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "sim/host/module_of_address.h"

namespace sim {

const void* ModuleOfAddress(const void* address) {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module)) {
    return nullptr;
  }
  return module;
}

}  // namespace sim
