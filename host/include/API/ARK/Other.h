// RCON: one request as the host hands it to a command, and the connection
// that answers it; and the engine's utility libraries the host's inline code
// and the plugin call.
#pragma once

#include <string>

#include "API/ARK/UE.h"
#include "API/Base.h"
#include "API/Fields.h"
#include "API/UE/Containers/Array.h"
#include "API/UE/Containers/UnrealString.h"

struct RCONPacket {
  int Length;
  int Id;
  int Type;
  FString Body;
};

struct RCONClientConnection {
  // Sends `OutGoingMessage` as the reply of type `Type` to request `Id`.
  void SendMessageW(int Id, int Type, FString* OutGoingMessage) {
    static const std::string name = "RCONClientConnection.SendMessage(int,int,FString&)";
    NativeCall<void, int, int, FString*>(this, name, Id, Type, OutGoingMessage);
  }
};

struct UVictoryCoreHighest : UObject {};

struct UVictoryCore : UVictoryCoreHighest {
  // Writes the class's object path ("/Game/....Name_C") into *result and
  // returns result.
  static FString* ClassToStringReference(FString* result, TSubclassOf<UObject>* ForClass) {
    static const std::string name = "UVictoryCore.ClassToStringReference(TSubclassOf<UObject>)";
    return NativeCall<FString*, FString*, TSubclassOf<UObject>*>(nullptr, name, result, ForClass);
  }
};

struct UBlueprintFunctionLibrary {};

struct UGameplayStatics : UBlueprintFunctionLibrary {
  // Fills *OutActors with the live actors of ActorClass (or a subclass) in
  // the world of WorldContextObject, in a buffer from the engine allocator.
  static void GetAllActorsOfClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass,
                                  TArray<AActor*, TSizedDefaultAllocator<32>>* OutActors) {
    static const std::string name =
        "UGameplayStatics.GetAllActorsOfClass(UObject*,TSubclassOf<AActor>,"
        "TArray<AActor*,TSizedDefaultAllocator<32>>&)";
    NativeCall<void, const UObject*, TSubclassOf<AActor>*, TArray<AActor*, TSizedDefaultAllocator<32>>*>(
        nullptr, name, WorldContextObject, &ActorClass, OutActors);
  }
};
