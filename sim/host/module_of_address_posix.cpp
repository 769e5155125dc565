/*
 * Finds, through dladdr, the shared object holding an address and the file name it was loaded by.
 */
#include <dlfcn.h>

#include <string>

#include "sim/host/module_of_address.h"

namespace sim {

const void* ModuleOfAddress(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0) {
    return nullptr;
  }
  // dli_fbase is the object's load base, the same value for every address inside it.
  return info.dli_fbase;
}

std::string LoadedModulePath(const void* module) {
  Dl_info info{};
  if (module == nullptr || dladdr(module, &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  return info.dli_fname;
}

}  // namespace sim
