// The detour that replaces the game's "APrimalDinoCharacter.BeginPlay()".
// For a Ruzadar spawning while the plugin is enabled it applies the
// configured values once before and once after the game's own BeginPlay (the
// game may reset values in between; only the second apply counts).
#pragma once

#include <API/ARK/Ark.h>

namespace BrackwaterKit {

// Same signature as the function it replaces. Plugin errors are reported,
// never passed to the game; the game's own BeginPlay always runs with the
// same pointer, and whatever it throws passes through unchanged.
void BeginPlayDetour(APrimalDinoCharacter* dino);

}  // namespace BrackwaterKit
