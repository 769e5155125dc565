// The full path of the plugin's own module file, looked up from an address
// inside the module. The host's message sender knows each plugin by it.
#pragma once

#include <string>

namespace BrackwaterKit {

// At most 260 UTF-16 units, as the host's identity for the plugin.
const std::u16string& PluginModulePath();

}  // namespace BrackwaterKit
