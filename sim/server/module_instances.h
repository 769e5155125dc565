// How many opened PluginModules hold each loaded module. A module file
// opened again while its module is loaded gets that module, as the Windows
// loader hands back a module already loaded from the same path (with its
// state, not a fresh one); the module is freed when its last holder closes.
#pragma once

#include <cstddef>

namespace simserver {

// Counts a holder of the module `handle`.
void HoldModule(void* handle);
// Drops a holder; true when it was the last, and the module is to be freed.
bool ReleaseModule(void* handle);
// How many hold it now.
std::size_t ModuleHolders(void* handle);

}  // namespace simserver
