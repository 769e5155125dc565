// Facts about the server installation.
#pragma once

#include <string>

#include "api_export.h"

namespace AsaApi::Tools {

// The server's directory (where ArkApi/Plugins/<Name>/ lives) in UTF-8,
// without a trailing separator.
ASAAPI_API std::string GetCurrentDir();

}  // namespace AsaApi::Tools
