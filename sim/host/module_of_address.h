// Which loaded module holds an address, as the host identifies the plugin
// that added a command or a hook. One platform file each.
#pragma once

#include <string>

namespace sim {

// The module's base (its handle on Windows); null when no module holds it.
const void* ModuleOfAddress(const void* address);

// The file the loader names the module by, in UTF-8; empty when unknown.
std::string LoadedModulePath(const void* module);

}  // namespace sim
