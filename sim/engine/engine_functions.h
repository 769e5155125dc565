// The engine functions the host resolves by the names in engine_names.h,
// each in the engine's calling shape (object first). The FMemory functions are in
// allocator.h; "APrimalDinoCharacter.BeginPlay()" is CallDinoBeginPlay in
// begin_play.h.
#pragma once

#include <API/ARK/Ark.h>

namespace sim {

// "FName.FName(char*,EFindName)": mode FNAME_Add enters an absent name;
// any other mode only finds (absent: the empty name). Null text: the empty name.
FName* ConstructName(FName* self, const char* text, int findMode);
// "UStruct.FindPropertyByName(FName)": the class, then its parents; null when absent.
FProperty* FindPropertyByName(UStruct* self, FName name);
// "FWeakObjectPtr.Get()"
UObject* GetWeakObject(FWeakObjectPtr* self, bool evenIfPendingKill);
// "FWeakObjectPtr.operator=(UObject*)"
void AssignWeakObject(FWeakObjectPtr* self, UObject* object);
// "APrimalDinoCharacter.GetPrivateStaticClass()"
UClass* DinoStaticClass();
// "UGameplayStatics.GetAllActorsOfClass(...)": fills `out` with the world's
// live actors of `actorClass` or a subclass, in spawn order, reusing or
// growing its buffer through FMemory (throws std::bad_alloc when that
// fails, leaving `out` as it was). A context that is not the current world
// gives an empty list.
void GetAllActorsOfClass(UObject* worldContext, UClass* actorClass, TArray<AActor*>* out);

}  // namespace sim
