// The file each plugin module was loaded from, as the host's plugin manager
// knows it. The loader may name a module by a private copy (the server loads
// each module from one), but the host names and recognises a plugin by the
// file in its plugin folder: <...>/Plugins/<Name>/<Name>.<extension>.
#pragma once

#include <string>

namespace sim {

// The module's file name without folder and extension, as the host names a
// module in its log lines; "<unknown>" when neither the plugin manager nor
// the loader knows its file.
std::string ModuleName(const void* module);

// Whether the module's file lies where the host keeps plugins: its stem is
// its folder's name and that folder's parent is "Plugins", ASCII letter
// case ignored.
bool IsPluginModule(const void* module);

void ResetModuleOrigins();

}  // namespace sim
