// Proves, through the engine's reflection on an actor's own class, that each
// evolution property is a plain 8-byte field at a sane, aligned, in-bounds
// offset with a believable class default, before any raw read or write.
//
// Nothing is cached: every apply plan verifies afresh. Failures are
// std::runtime_error with the failed check's message followed by the
// property's name; verification writes nothing.
#pragma once

#include <API/ARK/Ark.h>
#include "evolution/evolution_property.h"

namespace BrackwaterKit {

// Checks one row against `cls` and its default object and fills the row's
// offset, classDefault and typeIdentity. Throws on the first failed check.
void VerifyEvolutionProperty(UClass* cls, UObject* classDefaultObject, EvolutionProperty& row);

// A fully verified table for the class of `actor`, or throws. Rows are
// verified in order and the first failure ends the verification.
EvolutionPropertyTable VerifyEvolutionProperties(AActor* actor);

}  // namespace BrackwaterKit
