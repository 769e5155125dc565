// Which loaded module holds an address, as the host identifies the plugin
// that added a command or a hook. One platform file each.
#pragma once

namespace sim {

// The module's base (its handle on Windows); null when no module holds it.
const void* ModuleOfAddress(const void* address);

}  // namespace sim
