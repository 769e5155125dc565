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

#include <array>
#include <string>
#include <string_view>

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

// Every engine name the plugin uses, those it spells above and those the
// host's declarations resolve for it (field accessors, FMemory, the RCON
// reply, the world walk, the Blueprint text, the host's own string
// comparison, the server message its default messaging manager sends). The plugin asks for each at start, before it
// installs anything, so that a name a game update took away shows there, not when the first Ruzadar spawns or a command
// runs.
inline constexpr std::array<std::string_view, 14> kFunctionsUsed{
    EngineFunctions::kNameConstructor.name,
    EngineFunctions::kFindPropertyByName.name,
    EngineFunctions::kWeakObjectGet.name,
    EngineFunctions::kWeakObjectAssign.name,
    EngineFunctions::kDinoBeginPlay.name,
    "RCONClientConnection.SendMessage(int,int,FString&)",
    "FMemory.Malloc(unsigned__int64,unsignedint)",
    "FMemory.Realloc(void*,unsigned__int64,unsignedint)",
    "FMemory.Free(void*)",
    "APrimalDinoCharacter.GetPrivateStaticClass()",
    "UGameplayStatics.GetAllActorsOfClass(UObject*,TSubclassOf<AActor>,TArray<AActor*,TSizedDefaultAllocator<32>>&)",
    "UVictoryCore.ClassToStringReference(TSubclassOf<UObject>)",
    "FGenericPlatformStricmp.Stricmp(wchar_t*,wchar_t*)",
    "AShooterPlayerController.ClientServerChatDirectMessage(FString&,FLinearColor,bool,FString&)",
};
inline constexpr std::array<std::string_view, 7> kFieldsUsed{
    "UObjectBase.ClassPrivate", "UClass.ClassDefaultObject", "UStruct.PropertiesSize",    "FProperty.ElementSize",
    "FProperty.ArrayDim",       "FProperty.PropertyFlags",   "FProperty.Offset_Internal",
};

}  // namespace EngineNames
