// The exact texts of the standard content: class names, Blueprint paths,
// the Ruzadar's evolution properties and their class defaults. Tests and the
// server spell these through the constants, never by hand.
#pragma once

#include <string_view>

namespace sim::content {

// Native classes (their asset paths are script paths).
inline constexpr std::string_view kObjectClass = "Object";
inline constexpr std::string_view kActorClass = "Actor";
inline constexpr std::string_view kPawnClass = "Pawn";
inline constexpr std::string_view kCharacterClass = "Character";
inline constexpr std::string_view kPrimalCharacterClass = "PrimalCharacter";
inline constexpr std::string_view kDinoClass = "PrimalDinoCharacter";
inline constexpr std::string_view kControllerClass = "Controller";
inline constexpr std::string_view kPlayerControllerClass = "PlayerController";
inline constexpr std::string_view kPrimalPlayerControllerClass = "PrimalPlayerController";
inline constexpr std::string_view kShooterPlayerControllerClass = "ShooterPlayerController";
inline constexpr std::string_view kWorldClass = "World";

inline constexpr std::string_view kDinoPath = "/Script/ShooterGame.PrimalDinoCharacter";

// The Ruzadar and the two Blueprint classes that must not be taken for it.
inline constexpr std::string_view kRuzadarClass = "Axolotl_Small_Character_BP_C";
inline constexpr std::string_view kRuzadarPath =
    "/Game/Packs/TidesOfFortune/Dinos/Axolotl/Axolotl_Small/"
    "Axolotl_Small_Character_BP.Axolotl_Small_Character_BP";
inline constexpr std::string_view kRuzadarBlueprintText =
    "Blueprint'/Game/Packs/TidesOfFortune/Dinos/Axolotl/Axolotl_Small/"
    "Axolotl_Small_Character_BP.Axolotl_Small_Character_BP'";

inline constexpr std::string_view kRuzadarChildClass = "Axolotl_Small_Character_BP_Child_C";
inline constexpr std::string_view kRuzadarChildPath =
    "/Game/Mods/RuzadarVariants/Axolotl_Small_Character_BP_Child."
    "Axolotl_Small_Character_BP_Child";

inline constexpr std::string_view kRaptorClass = "Raptor_Character_BP_C";
inline constexpr std::string_view kRaptorPath =
    "/Game/PrimalEarth/Dinos/Raptor/Raptor_Character_BP.Raptor_Character_BP";

// The Ruzadar's evolution properties (doubles) and their class defaults.
inline constexpr std::string_view kEvolveAmountPerSurge = "EvolveAmountPerSurge";
inline constexpr std::string_view kEvolveSurgeInterval = "EvolveSurgeInterval";
inline constexpr std::string_view kEvolveSurgeChance = "EvolveSurgeChance";
inline constexpr std::string_view kEvolveSurgeHealAmount = "EvolveSurgeHealAmount";

inline constexpr double kEvolveAmountPerSurgeDefault = 0.02;
inline constexpr double kEvolveSurgeIntervalDefault = 120.0;
inline constexpr double kEvolveSurgeChanceDefault = 0.25;
inline constexpr double kEvolveSurgeHealAmountDefault = 40.0;

}  // namespace sim::content
