#include "plugin/engine_name_check.h"

#include <stdexcept>
#include <string>

#include <API/ARK/Ark.h>
#include "support/engine_names.h"

namespace BrackwaterKit {

void RequireEngineNames() {
  for (const std::string_view name : EngineNames::kFunctionsUsed) {
    if (GetAddress(std::string(name)) == nullptr) {
      throw std::runtime_error("the host does not know the engine function \"" + std::string(name) +
                               "\" (a game update may have renamed or removed it)");
    }
  }
  // A field's offset is its address in an object at zero; the host has no
  // null answer for fields.
  for (const std::string_view name : EngineNames::kFieldsUsed) {
    GetAddress(static_cast<const void*>(nullptr), std::string(name));
  }
  GetBitField(static_cast<const void*>(nullptr), EngineNames::kIsAdmin);
}

}  // namespace BrackwaterKit
