#include <dlfcn.h>

#include "sim/host/module_of_address.h"

namespace sim {

const void* ModuleOfAddress(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0) {
    return nullptr;
  }
  return info.dli_fbase;
}

}  // namespace sim
