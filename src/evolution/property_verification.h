// Proves, through the engine's reflection on an actor's own class, that each
// evolution property is a plain 8-byte field at a sane, aligned, in-bounds
// offset with a believable class default, before any raw read or write.
//
// Nothing is cached: every apply plan verifies afresh. Failures are
// std::runtime_error with the failed check's message followed by the
// property's name; verification writes nothing.
//
// The class metadata (the actor's class, the class's default object and
// instance size, each property's size, dimension, flags and offset) is read
// through the host's field accessors without the fault guard: it lies in the
// engine's own object header, class and property objects, which stay
// readable while the object lives, and the plugin asks only about actors the
// engine has just handed it (BeginPlay's actor, the world's actor list) on
// the game's thread. What lies at offsets the plugin works out itself, the
// values and a property's type word, is read through raw_memory.h.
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
