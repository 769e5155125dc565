// The engine functions the host resolves by the names in engine_names.h,
// each taking exactly what the host's NativeCall passes for that name (see
// sim/host/served_names.h). The FMemory functions are in allocator.h;
// "APrimalDinoCharacter.BeginPlay()" is CallDinoBeginPlay in begin_play.h.
#pragma once

#include <API/ARK/Ark.h>

namespace sim {

// "FName.FName(char*,EFindName)": builds the name in place. FNAME_Add enters
// an absent name; any other mode only finds (absent: the empty name). Null
// text: the empty name.
void ConstructName(FName* self, const char* text, EFindName findType);
// "UStruct.FindPropertyByName(FName)": the class, then its parents; null when absent.
FProperty* FindPropertyByName(UStruct* self, FName name);
// "FWeakObjectPtr.Get(bool)"
UObject* GetWeakObject(FWeakObjectPtr* self, bool evenIfPendingKill);
// "FWeakObjectPtr.operator=(UObject*)"
void AssignWeakObject(FWeakObjectPtr* self, const UObject* object);
// "APrimalDinoCharacter.GetPrivateStaticClass()"
UClass* DinoStaticClass();
// "UGameplayStatics.GetAllActorsOfClass(...)": fills `out` with the world's
// live actors of `*actorClass` or a subclass, in spawn order, reusing or
// growing its buffer through FMemory (throws std::bad_alloc when that
// fails, leaving `out` as it was). The class travels by pointer, as the
// engine takes a TSubclassOf; a null pointer or class gives no actors, and
// so does a context that is not the current world.
void GetAllActorsOfClass(const UObject* worldContext, TSubclassOf<AActor>* actorClass, TArray<AActor*>* out);
// "FGenericPlatformStricmp.Stricmp(wchar_t*,wchar_t*)": compares two
// zero-terminated texts with ASCII letters folded to lower case (nothing
// else is folded): zero when equal, else the sign of the first difference.
int CompareIgnoringAsciiCase(const wchar_t* first, const wchar_t* second);
// "AShooterPlayerController.ClientServerChatDirectMessage(FString&,FLinearColor,bool,FString&)":
// the server message the host's default messaging manager sends, recorded
// for the player with no plugin path (it came through no plugin's manager).
// Throws std::invalid_argument for one that is not a connected player.
void ClientServerChatDirectMessage(AShooterPlayerController* self, const FString* message, FLinearColor color,
                                   bool bold, const FString* senderId);

}  // namespace sim
