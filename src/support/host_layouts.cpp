// The layouts of host types the plugin passes by value or reads by offset.
// A host whose types differ would corrupt memory silently; this stops the
// build instead.
#include <cstddef>
#include <type_traits>

#include <API/ARK/Ark.h>

static_assert(sizeof(FString) == 16, "FString is a pointer and two 32-bit counts");
static_assert(sizeof(TArray<AActor*>) == 16, "TArray is a pointer and two 32-bit counts");
static_assert(sizeof(FName) == 8, "FName is passed by value as 8 bytes");
static_assert(sizeof(FWeakObjectPtr) == 8, "FWeakObjectPtr is two 32-bit values");
static_assert(offsetof(RCONPacket, Id) == 4, "the request id is the packet's second 32-bit field");
static_assert(offsetof(RCONPacket, Body) == 16, "the body follows the three 32-bit fields, 8-aligned");
static_assert(sizeof(BitField) == 32, "BitField is an address, a 32-bit position and two 64-bit counts");

// The engine types hold no data of their own: a pointer to one is the
// engine's object, and an upcast along the first bases the plugin uses
// (actor to UObject, class to UStruct) leaves the address as it is.
static_assert(std::is_empty_v<APrimalDinoCharacter> && std::is_empty_v<AShooterPlayerController> &&
                  std::is_empty_v<UClass> && std::is_empty_v<UWorld> && std::is_empty_v<FProperty>,
              "the engine types are the engine's memory, not ours");
