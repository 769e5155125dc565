// The engine's own spelling of every function and field the simulated host
// resolves. The plugin keeps its own list; a test checks that the two agree.
#pragma once

#include <string_view>

namespace sim::names {

// Functions.
inline constexpr std::string_view kNameConstructor = "FName.FName(char*,EFindName)";
// Each function name is the class, a dot and the signature with the engine's argument types;
// lookups must match the string exactly.
inline constexpr std::string_view kFindPropertyByName = "UStruct.FindPropertyByName(FName)";
inline constexpr std::string_view kWeakObjectGet = "FWeakObjectPtr.Get(bool)";
inline constexpr std::string_view kWeakObjectAssign = "FWeakObjectPtr.operator=(UObject*)";
inline constexpr std::string_view kRconSendMessage = "RCONClientConnection.SendMessage(int,int,FString&)";
// Types of several words lose their spaces, so unsigned __int64 is spelled unsigned__int64 and
// unsigned int is spelled unsignedint.
inline constexpr std::string_view kMemoryMalloc = "FMemory.Malloc(unsigned__int64,unsignedint)";
inline constexpr std::string_view kMemoryRealloc = "FMemory.Realloc(void*,unsigned__int64,unsignedint)";
inline constexpr std::string_view kMemoryFree = "FMemory.Free(void*)";
inline constexpr std::string_view kDinoStaticClass = "APrimalDinoCharacter.GetPrivateStaticClass()";
// The adjacent literals join into one name, and the TArray's allocator argument is part of that
// signature.
inline constexpr std::string_view kGetAllActorsOfClass =
    "UGameplayStatics.GetAllActorsOfClass(UObject*,TSubclassOf<AActor>,"
    "TArray<AActor*,TSizedDefaultAllocator<32>>&)";
inline constexpr std::string_view kClassToStringReference = "UVictoryCore.ClassToStringReference(TSubclassOf<UObject>)";
inline constexpr std::string_view kStricmpWide = "FGenericPlatformStricmp.Stricmp(wchar_t*,wchar_t*)";
inline constexpr std::string_view kServerChatDirectMessage =
    "AShooterPlayerController.ClientServerChatDirectMessage(FString&,FLinearColor,bool,FString&)";

// The hookable function.
inline constexpr std::string_view kDinoBeginPlay = "APrimalDinoCharacter.BeginPlay()";

// Fields.
inline constexpr std::string_view kClassPrivate = "UObjectBase.ClassPrivate";
// Each field name is the declaring class, a dot and the field; GetAddress turns it into an offset
// taken from the structs in object_layout.h.
inline constexpr std::string_view kClassDefaultObject = "UClass.ClassDefaultObject";
inline constexpr std::string_view kPropertiesSize = "UStruct.PropertiesSize";
inline constexpr std::string_view kElementSize = "FProperty.ElementSize";
inline constexpr std::string_view kArrayDim = "FProperty.ArrayDim";
inline constexpr std::string_view kPropertyFlags = "FProperty.PropertyFlags";
inline constexpr std::string_view kOffsetInternal = "FProperty.Offset_Internal";
// Resolves to the flags word at offset 0x6A0 of PlayerControllerLayout, not to a byte of its own.
inline constexpr std::string_view kIsAdmin = "APrimalPlayerController.bIsAdmin";

}  // namespace sim::names
