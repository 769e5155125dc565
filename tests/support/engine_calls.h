// Typed calls of what the simulated host resolves, for tests that drive the
// engine directly (the plugin has its own in src/support/engine_access.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <API/ARK/Ark.h>

#include "sim/engine/engine_names.h"

namespace testsupport {

template <typename Function>
Function GetFunction(std::string_view name) {
  return reinterpret_cast<Function>(GetAddress(std::string(name)));
}

template <typename T>
T& GetField(const void* object, std::string_view name) {
  return *reinterpret_cast<T*>(static_cast<std::uintptr_t>(GetAddress(object, std::string(name))));
}

// How each resolved function is called.
namespace EngineFunctions {
using NameConstructor = FName* (*)(FName* self, const char* text, int findMode);
using FindPropertyByName = FProperty* (*)(UStruct* self, FName name);
using WeakObjectGet = UObject* (*)(FWeakObjectPtr* self, bool evenIfPendingKill);
using WeakObjectAssign = void (*)(FWeakObjectPtr* self, UObject* object);
using RconSendMessage = void (*)(RCONClientConnection* self, int id, int type, FString* body);
using DinoStaticClass = UClass* (*)();
using GetAllActorsOfClass = void (*)(UObject* worldContext, UClass* actorClass, TArray<AActor*>* out);
using DinoBeginPlay = void (*)(APrimalDinoCharacter* self);
}  // namespace EngineFunctions

}  // namespace testsupport
