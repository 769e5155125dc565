// The engine names the plugin spells itself, exactly as the engine spells
// them; every other engine call and field goes through the host's own
// declarations. A name the host does not know ends the server process on
// the real host.
//
// Each function's descriptor gives its shape as the host's declaration of
// that name does: the class that declares it, the return type, then the
// argument types after the object. tests/real_host/native_shapes compares
// every descriptor here with the real host's headers.
#pragma once

#include <string>

#include <API/ARK/Ark.h>
#include "support/engine_access.h"

namespace EngineFunctions {

// Resolved once and kept (ResolvedMember): every apply verifies four
// properties and looks its actor up by weak reference.
inline constexpr BrackwaterKit::EngineMember<FName, void, const char*, EFindName> kNameConstructor{
    "FName.FName(char*,EFindName)"};
inline constexpr BrackwaterKit::EngineMember<UStruct, FProperty*, FName> kFindPropertyByName{
    "UStruct.FindPropertyByName(FName)"};
// `bEvenIfPendingKill` false: an object being destroyed reads as gone.
inline constexpr BrackwaterKit::EngineMember<FWeakObjectPtr, UObject*, bool> kWeakObjectGet{"FWeakObjectPtr.Get(bool)"};
inline constexpr BrackwaterKit::EngineMember<FWeakObjectPtr, void, const UObject*> kWeakObjectAssign{
    "FWeakObjectPtr.operator=(UObject*)"};

// The hooked function; the detour and the original it calls take the
// object first.
inline constexpr BrackwaterKit::EngineMember<APrimalDinoCharacter, void> kDinoBeginPlay{
    "APrimalDinoCharacter.BeginPlay()"};
using DinoBeginPlay = decltype(kDinoBeginPlay)::Detour;

}  // namespace EngineFunctions

namespace EngineNames {

// The hooked function's name, built once at load for SetHook and DisableHook.
inline const std::string kDinoBeginPlay{EngineFunctions::kDinoBeginPlay.name};

// A bit field, located with GetBitField and read with ReadRawBitField
// (evolution/raw_memory.h).
inline const std::string kIsAdmin = "APrimalPlayerController.bIsAdmin";

}  // namespace EngineNames
