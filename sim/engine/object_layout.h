// The raw memory layouts of the simulated engine's objects. Only sim/ knows
// them: the plugin reaches each field through GetAddress(object, "<engine
// field name>"), which adds the offsets taken from these structs, and reads
// or writes the bytes there, so the layouts are plain standard-layout data.
//
// Every object starts with an ObjectHeader. Classes, properties, actors,
// players and the world are reached through the engine pointers of the
// host's declarations (which hold no data of their own) and converted here
// with AsLayout / AsEngine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <API/ARK/Ark.h>

namespace sim {

// The first word of every object: which native kind of object it is, as a
// virtual table pointer would say. One static instance per kind.
struct ObjectKind {
  const char* name;
};

inline constexpr std::int32_t kObjectFlagPendingKill = 0x20000000;

struct ObjectHeader {
  const ObjectKind* kind;
  std::int32_t objectFlags;
  std::int32_t internalIndex;  // slot in the object array
  UClass* classPrivate;        // the object's own most-derived class
  FName namePrivate;
  UObject* outerPrivate;
};

// The concrete class of a reflected property: the first word of a property
// object points to one of these.
struct PropertyType {
  const char* name;
  std::int32_t elementSize;
};

struct PropertyLayout {
  std::uintptr_t typeWord;  // address of a PropertyType; breakable on purpose
  std::int32_t elementSize;
  std::int32_t arrayDim;
  EPropertyFlags propertyFlags;
  std::int32_t offsetInternal;
  std::int32_t repIndex;
  FName name;
  PropertyLayout* next;
};

struct ClassLayout {
  ObjectHeader header;
  UField* next;
  UStruct* superStruct;
  UField* children;
  PropertyLayout* childProperties;
  std::int32_t propertiesSize;  // instance size in bytes
  std::int32_t minAlignment;
  std::uint32_t classFlags;
  std::uint32_t classCastFlags;
  UObject* classDefaultObject;
};

inline constexpr std::uint32_t kActorFlagHasBegunPlay = 0x1;

// The start of every actor instance; the class's reflected properties follow
// at their offsets inside the same block.
struct ActorLayout {
  ObjectHeader header;
  std::uint32_t actorFlags;
  std::uint32_t reserved;
};

// bIsAdmin is one bit of a 32-bit word of flags deep inside the controller;
// which bit is the engine build's choice (SetAdminBitPosition).

struct PlayerControllerLayout {
  ObjectHeader header;
  std::byte controllerFields[0x6A0 - sizeof(ObjectHeader)];
  std::uint32_t primalControllerFlags;  // bIsAdmin and its neighbours
  std::byte moreFields[0x5C];
};

struct WorldLayout {
  ObjectHeader header;
  std::byte worldFields[0x100];
};

// An engine array (TArray) as it lies in memory: the buffer from the engine
// allocator, the count, the capacity. TArray keeps them to itself; the engine
// fills arrays it hands out through this.
struct ArrayLayout {
  void* data;
  std::int32_t arrayNum;
  std::int32_t arrayMax;
};

static_assert(sizeof(ArrayLayout) == sizeof(TArray<AActor*>) && alignof(ArrayLayout) == alignof(TArray<AActor*>));
static_assert(std::is_standard_layout_v<ClassLayout> && std::is_trivially_copyable_v<ClassLayout>);
static_assert(std::is_standard_layout_v<PropertyLayout>);
static_assert(std::is_standard_layout_v<PlayerControllerLayout>);
static_assert(offsetof(PlayerControllerLayout, primalControllerFlags) == 0x6A0);

// Conversions between the opaque engine pointers and the layouts behind them.
template <typename Layout, typename Engine>
Layout* AsLayout(Engine* object) {
  return reinterpret_cast<Layout*>(object);
}
template <typename Engine, typename Layout>
Engine* AsEngine(Layout* layout) {
  return reinterpret_cast<Engine*>(layout);
}

inline ObjectHeader* HeaderOf(const void* object) {
  return static_cast<ObjectHeader*>(const_cast<void*>(object));
}

}  // namespace sim
