// Every engine function and field the plugin resolves, spelled exactly as the
// engine spells it, with the way each resolved function is called.
//
// Resolved functions take the object first, as a member function does on
// x86-64. Fields are reached with GetAddress(object, name) and hold:
//   kClassPrivate        UClass*   the object's own most-derived class
//   kClassDefaultObject  UObject*
//   kPropertiesSize      int32_t   instance size in bytes
//   kElementSize, kArrayDim, kOffsetInternal  int32_t each
//   kPropertyFlags       uint64_t  (the plugin reads its low 32 bits)
//   kIsAdmin             one bit, read through GetBitField
#pragma once

#include <cstdint>
#include <string_view>

#include "engine_types.h"
#include "fstring_fwd.h"

template <typename T>
struct TArray;

namespace EngineNames {

// Functions.
inline constexpr std::string_view kNameConstructor = "FName.FName(char*,EFindName)";
inline constexpr std::string_view kFindPropertyByName = "UStruct.FindPropertyByName(FName)";
inline constexpr std::string_view kWeakObjectGet = "FWeakObjectPtr.Get()";
inline constexpr std::string_view kWeakObjectAssign = "FWeakObjectPtr.operator=(UObject*)";
inline constexpr std::string_view kRconSendMessage = "RCONClientConnection.SendMessage(int,int,FString&)";
inline constexpr std::string_view kMemoryMalloc = "FMemory.Malloc(unsigned__int64,unsignedint)";
inline constexpr std::string_view kMemoryRealloc = "FMemory.Realloc(void*,unsigned__int64,unsignedint)";
inline constexpr std::string_view kMemoryFree = "FMemory.Free(void*)";
inline constexpr std::string_view kDinoStaticClass = "APrimalDinoCharacter.GetPrivateStaticClass()";
inline constexpr std::string_view kGetAllActorsOfClass =
    "UGameplayStatics.GetAllActorsOfClass(UObject*,TSubclassOf<AActor>,"
    "TArray<AActor*,TSizedDefaultAllocator<32>>&)";

// The hooked function.
inline constexpr std::string_view kDinoBeginPlay = "APrimalDinoCharacter.BeginPlay()";

// Fields.
inline constexpr std::string_view kClassPrivate = "UObjectBase.ClassPrivate";
inline constexpr std::string_view kClassDefaultObject = "UClass.ClassDefaultObject";
inline constexpr std::string_view kPropertiesSize = "UStruct.PropertiesSize";
inline constexpr std::string_view kElementSize = "FProperty.ElementSize";
inline constexpr std::string_view kArrayDim = "FProperty.ArrayDim";
inline constexpr std::string_view kPropertyFlags = "FProperty.PropertyFlags";
inline constexpr std::string_view kOffsetInternal = "FProperty.Offset_Internal";
inline constexpr std::string_view kIsAdmin = "APrimalPlayerController.bIsAdmin";

}  // namespace EngineNames

// How each resolved function is called.
namespace EngineFunctions {

using NameConstructor = FName* (*)(FName* self, const char* text, int findMode);
using FindPropertyByName = FProperty* (*)(UStruct* self, FName name);
using WeakObjectGet = UObject* (*)(FWeakObjectPtr* self);
using WeakObjectAssign = void (*)(FWeakObjectPtr* self, UObject* object);
using RconSendMessage = void (*)(RCONClientConnection* self, int id, int type, FString* body);
using DinoStaticClass = UClass* (*)();
using GetAllActorsOfClass = void (*)(UObject* worldContext, UClass* actorClass, TArray<AActor*>* out);
using DinoBeginPlay = void (*)(APrimalDinoCharacter* self);

}  // namespace EngineFunctions
