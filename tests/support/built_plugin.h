// The BrackwaterKit module this tree built, loaded into the test process
// through the simulated server's own module loader (sim/server/plugin_module.h),
// as the file itself: the module's GetDllName then names that file, as on
// the real host.
//
// The module keeps process-wide state that unloading cannot reset, so each test
// case runs in its own process (every case is its own CTest test), and the
// module stays loaded until that process ends, as it would in the host.
//
// Usage:
//   const std::unique_ptr<simserver::PluginModule> plugin = testsupport::OpenPlugin();
//   plugin->Init();            // Plugin_Init
//   plugin->Unload();          // Plugin_Unload, then the host drops what the module added
#pragma once

#include <memory>
#include <string>

#include "sim/server/plugin_module.h"

namespace testsupport {

// The module file the build made.
std::string BuiltPluginPath();

// Every byte of that file, unloaded.
std::string BuiltPluginBytes();

// Opens the module at `path` (UTF-8). Throws with the loader's reason when it
// cannot be opened, and when it lacks Plugin_Init or Plugin_Unload.
std::unique_ptr<simserver::PluginModule> OpenPlugin(const std::string& path = BuiltPluginPath());

}  // namespace testsupport
