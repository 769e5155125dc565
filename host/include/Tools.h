// Facts about the server installation.
#pragma once

#include <string>

#include "API/Base.h"

namespace AsaApi::Tools {

// The server's directory (where ArkApi/Plugins/<Name>/ lives) in UTF-8,
// without a trailing separator.
ARK_API std::string GetCurrentDir();

}  // namespace AsaApi::Tools
