// The engine types the plugin sees. Most are opaque: the plugin only ever
// holds pointers to them and reaches their contents through names resolved
// by GetAddress (see address.h). The few value types below have the size and
// layout the engine gives them, because the plugin passes or stores them.
#pragma once

#include <cstdint>

struct UObject;
struct UField;
struct UStruct;
struct UClass;
struct FProperty;
struct AActor;
struct APrimalDinoCharacter;
struct UWorld;
struct APlayerController;
struct AShooterPlayerController;
struct RCONClientConnection;

// An engine name: an index into the engine's name table plus an instance
// number. Built only through the resolved "FName.FName(char*,EFindName)".
struct FName {
  std::int32_t ComparisonIndex = 0;
  std::int32_t Number = 0;
};
static_assert(sizeof(FName) == 8, "FName is passed by value as 8 bytes");

// A reference to an object that does not keep it alive. Opaque to the plugin:
// set through "FWeakObjectPtr.operator=(UObject*)", resolved through
// "FWeakObjectPtr.Get()", copied as plain data.
struct FWeakObjectPtr {
  alignas(4) unsigned char Opaque[8] = {};
};
static_assert(sizeof(FWeakObjectPtr) == 8, "FWeakObjectPtr is 8 bytes");

// A colour as four single-precision channels, each 0..1.
struct FLinearColor {
  float R = 0.0F;
  float G = 0.0F;
  float B = 0.0F;
  float A = 0.0F;
};

// Which engine find mode "FName.FName(char*,EFindName)" uses.
enum EFindName : int {
  FNAME_Find = 0,  // look the name up; the result is empty when absent
  FNAME_Add = 1,   // enter the name into the table when it is absent
};
