// One RCON request as the host hands it to a command, and the one engine
// utility function the host's inline code calls.
#pragma once

#include <string>

#include "API/ARK/UE.h"
#include "API/Base.h"
#include "API/UE/Containers/UnrealString.h"

struct RCONPacket {
  int Length;
  int Id;
  int Type;
  FString Body;
};

struct UVictoryCore {
  // Writes the class's object path ("/Game/....Name_C") into *result and
  // returns result.
  static FString* ClassToStringReference(FString* result, TSubclassOf<UObject>* forClass) {
    using Function = FString* (*)(FString*, TSubclassOf<UObject>*);
    static const std::string name = "UVictoryCore.ClassToStringReference(TSubclassOf<UObject>)";
    return reinterpret_cast<Function>(GetAddress(name))(result, forClass);
  }
};
