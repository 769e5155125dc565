// Small engine value types the host and plugin pass around by value.
#pragma once

#include "API/Base.h"

// A reference to an object that does not keep it alive; set and read
// through the engine's resolved functions.
struct FWeakObjectPtr {
  int ObjectIndex;
  int ObjectSerialNumber;
};
static_assert(sizeof(FWeakObjectPtr) == 8, "FWeakObjectPtr is 8 bytes");

// A class handle of the given base, as engine functions take it.
template <typename T>
struct TSubclassOf {
  TSubclassOf() = default;
  TSubclassOf(UClass* cls) : uClass(cls) {}  // NOLINT: converts like the engine's

  UClass* uClass = nullptr;
};
