// Every engine function and field the plugin resolves, spelled exactly as the
// engine spells it, with the way each resolved function is called. A name the
// host does not know ends the server process on the real host.
//
// Resolved functions take the object first, as a member function does on
// x86-64. Fields are reached with GetAddress(object, name) and hold:
//   kClassPrivate        UClass*   the object's own most-derived class
//   kClassDefaultObject  UObject*
//   kPropertiesSize      int32_t   instance size in bytes
//   kElementSize, kArrayDim, kOffsetInternal  int32_t each
//   kPropertyFlags       uint64_t  (the plugin reads its low 32 bits)
//   kIsAdmin             a bit field, read with ReadBitField
//
// The names are built once at load, so no call allocates to name a function.
#pragma once

#include <string>

#include <API/ARK/Ark.h>

namespace EngineNames {

// Functions.
inline const std::string kNameConstructor = "FName.FName(char*,EFindName)";
inline const std::string kFindPropertyByName = "UStruct.FindPropertyByName(FName)";
inline const std::string kWeakObjectGet = "FWeakObjectPtr.Get(bool)";
inline const std::string kWeakObjectAssign = "FWeakObjectPtr.operator=(UObject*)";
inline const std::string kRconSendMessage = "RCONClientConnection.SendMessage(int,int,FString&)";
inline const std::string kDinoStaticClass = "APrimalDinoCharacter.GetPrivateStaticClass()";
inline const std::string kGetAllActorsOfClass =
    "UGameplayStatics.GetAllActorsOfClass(UObject*,TSubclassOf<AActor>,"
    "TArray<AActor*,TSizedDefaultAllocator<32>>&)";

// The hooked function.
inline const std::string kDinoBeginPlay = "APrimalDinoCharacter.BeginPlay()";

// Fields.
inline const std::string kClassPrivate = "UObjectBase.ClassPrivate";
inline const std::string kClassDefaultObject = "UClass.ClassDefaultObject";
inline const std::string kPropertiesSize = "UStruct.PropertiesSize";
inline const std::string kElementSize = "FProperty.ElementSize";
inline const std::string kArrayDim = "FProperty.ArrayDim";
inline const std::string kPropertyFlags = "FProperty.PropertyFlags";
inline const std::string kOffsetInternal = "FProperty.Offset_Internal";
inline const std::string kIsAdmin = "APrimalPlayerController.bIsAdmin";

}  // namespace EngineNames

// How each resolved function is called.
namespace EngineFunctions {

using NameConstructor = FName* (*)(FName* self, const char* text, int findMode);
using FindPropertyByName = FProperty* (*)(UStruct* self, FName name);
// `evenIfPendingKill` false: an object being destroyed reads as gone.
using WeakObjectGet = UObject* (*)(FWeakObjectPtr* self, bool evenIfPendingKill);
using WeakObjectAssign = void (*)(FWeakObjectPtr* self, UObject* object);
using RconSendMessage = void (*)(RCONClientConnection* self, int id, int type, FString* body);
using DinoStaticClass = UClass* (*)();
using GetAllActorsOfClass = void (*)(UObject* worldContext, UClass* actorClass, TArray<AActor*>* out);
using DinoBeginPlay = void (*)(APrimalDinoCharacter* self);

}  // namespace EngineFunctions
