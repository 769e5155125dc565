// The platform's half of PluginModulePath: the full path of the module file
// that holds this code, however long, as UTF-16. One file per platform.
#pragma once

#include <string>

namespace BrackwaterKit {

// Throws std::runtime_error when the platform cannot say.
std::u16string LookUpOwnModuleFileName();

}  // namespace BrackwaterKit
