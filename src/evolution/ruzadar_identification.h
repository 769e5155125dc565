// Recognises a Ruzadar by one rule: the Blueprint text of the actor's own
// class, with every "Default__" removed, equals RuzadarBlueprintPath byte for
// byte. No prefix, suffix, letter-case or subclass match counts.
#pragma once

#include <string_view>

#include <API/ARK/Ark.h>

namespace BrackwaterKit {

inline constexpr std::string_view RuzadarBlueprintPath =
    "Blueprint'/Game/Packs/TidesOfFortune/Dinos/Axolotl/Axolotl_Small/"
    "Axolotl_Small_Character_BP.Axolotl_Small_Character_BP'";
static_assert(RuzadarBlueprintPath.size() == 119);

// Whether `text` read as narrow text equals `narrow` byte for byte. Narrow
// text is every unit of the text, its length included (a zero unit is byte
// 0, not an end): 0..127 as the same byte and every other unit as '?'.
// Allocates nothing: every spawn asks.
bool NarrowTextEquals(const FString& text, std::string_view narrow);

// May throw what the host calls and text allocation throw; writes nothing.
// The host's text is always released. The actor's class is read without the
// fault guard, as property_verification.h explains.
bool IsExactRuzadar(AActor* actor);

}  // namespace BrackwaterKit
