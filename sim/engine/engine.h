// The simulated engine's public face, for tests and the simulated server:
// classes and their reflected properties, the world and its actors, weak
// references, the allocator's accounting, the game's own BeginPlay, and one
// named switch per fault the plugin must survive.
//
// Engine objects are raw memory with fixed layouts (sim/engine/object_layout.h);
// the plugin reaches them only through host/ (GetAddress and friends). Every
// switch here is off until a test turns it on, and ResetEngine() turns all
// of them off again.
//
// Usage:
//   sim::CreateWorld();
//   AActor* ruzadar = sim::SpawnActor(sim::Classes().ruzadar);   // BeginPlay runs
//   sim::SetActorDouble(ruzadar, sim::content::kEvolveSurgeChance, 0.5);
//   sim::BreakPropertySize(sim::Classes().ruzadar, "EvolveSurgeInterval", 4);
//   sim::DestroyActor(ruzadar);
//
// Thread safety: every call may be made from any thread. The engine's tables
// are guarded by locks that are never held while BeginPlay (and so a plugin's
// hook) runs. Fault switches and class edits are meant to be set while the
// plugin is not running on other threads.
//
// Errors in use (an unknown class, property or actor, a spawn without a
// world) throw std::invalid_argument or std::logic_error with a message that
// names the problem; the engine's state is then unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <API/ARK/Ark.h>
#include "sim/engine/standard_content_names.h"

namespace sim {

// ---- Classes -------------------------------------------------------------

// The standard content, built on first use and again by ResetEngine().
// Hierarchy: object <- actor <- pawn <- character <- primalCharacter <- dino
// (native, "APrimalDinoCharacter") <- ruzadar (Blueprint, the four evolution
// doubles at offsets above 4096) <- ruzadarChild (Blueprint, inherits them);
// dino <- raptor (no evolution properties); actor <- controller <-
// playerController <- primalPlayerController <- shooterPlayerController.
struct StandardClasses {
  UClass* object;
  UClass* actor;
  UClass* pawn;
  UClass* character;
  UClass* primalCharacter;
  UClass* dino;
  UClass* ruzadar;
  UClass* ruzadarChild;
  UClass* raptor;
  UClass* controller;
  UClass* playerController;
  UClass* primalPlayerController;
  UClass* shooterPlayerController;
  UClass* world;
};
ARK_API const StandardClasses& Classes();

struct DoublePropertySpec {
  std::string name;
  double classDefault = 0.0;
};

// A new (Blueprint) class. Its instance holds the parent's instance, then
// `ownFieldBytes` of unreflected fields, then the double properties, each 8
// bytes at the next multiple of 8, in the given order. Its class default
// object starts as a copy of the parent's, then takes the given defaults.
struct ClassSpec {
  std::string name;
  std::string blueprintPath;  // GetClassBlueprint gives "Blueprint'" + this + "'"
  UClass* parent = nullptr;   // required
  std::vector<DoublePropertySpec> doubleProperties;
  std::int32_t ownFieldBytes = 0;
};

// Throws std::invalid_argument for a null or unknown parent, an empty or
// taken name, or a property name the parent chain already has.
ARK_API UClass* CreateClass(const ClassSpec& spec);
// The class with this name or Blueprint path, or null.
ARK_API UClass* FindClass(std::string_view nameOrPath);
// Whether `cls` is `base` or derives from it.
ARK_API bool IsChildOf(UClass* cls, UClass* base);

// Reflection as the engine holds it now (faults included). The property is
// searched on `cls`, then on its parents; unknown: std::invalid_argument.
ARK_API std::int32_t PropertyOffset(UClass* cls, std::string_view property);
ARK_API double ClassDefault(UClass* cls, std::string_view property);

// Names given to "UStruct.FindPropertyByName(FName)", in call order (the
// newest 10000).
ARK_API std::vector<std::string> PropertyLookups();
ARK_API void ClearPropertyLookups();

// The first word of a double property and of a float property.
ARK_API std::uintptr_t DoublePropertyTypeWord();
ARK_API std::uintptr_t FloatPropertyTypeWord();

// ---- Reflection faults ---------------------------------------------------
// Each acts on the property object found from `cls` (declared on it or a
// parent, so a parent's property changes for all its subclasses).

ARK_API void RemoveProperty(UClass* cls, std::string_view property);
ARK_API void BreakPropertySize(UClass* cls, std::string_view property, std::int32_t size);
ARK_API void BreakPropertyArrayDim(UClass* cls, std::string_view property, std::int32_t dim);
ARK_API void BreakPropertyFlags(UClass* cls, std::string_view property, std::uint64_t flags);
// 0 makes the word null; FloatPropertyTypeWord() makes it another property class.
ARK_API void BreakPropertyTypeWord(UClass* cls, std::string_view property, std::uintptr_t word);
ARK_API void BreakPropertyOffset(UClass* cls, std::string_view property, std::int32_t offset);
// The instance size; when it grows, the class default object grows with it
// (so instances spawned later are that large too).
ARK_API void SetPropertiesSize(UClass* cls, std::int32_t size);
// Writes `value` (any bits: NaN, infinities, out of range) into the class
// default object at the property's current offset. Throws std::out_of_range
// when that offset does not fit the default object.
ARK_API void SetClassDefault(UClass* cls, std::string_view property, double value);
// "UClass.ClassDefaultObject" reads null from now on. Instances spawned later
// still start from the defaults the class had.
ARK_API void ClearClassDefaultObject(UClass* cls);
// What GetClassBlueprint returns for `cls`, instead of its Blueprint path.
ARK_API void SetClassBlueprintText(UClass* cls, std::wstring text);
// The Blueprint text GetClassBlueprint gives for `cls` (override included).
ARK_API std::wstring ClassBlueprintText(UClass* cls);

// ---- World and actors ----------------------------------------------------

// Throws std::logic_error when a world exists already.
ARK_API UWorld* CreateWorld();
// Destroys the world and all its actors (their memory too); no-op without one.
ARK_API void DestroyWorld();
ARK_API UWorld* CurrentWorld();

// Allocates an instance of `cls` (an actor class), copies the class
// defaults, registers it in the object array and the world, then (for dino
// classes) calls "APrimalDinoCharacter.BeginPlay()" through its hook slot,
// that is through any installed detour. An exception from BeginPlay
// propagates; the actor stays spawned. Throws std::logic_error without a
// world, std::invalid_argument for a class that is not an actor class.
ARK_API AActor* SpawnActor(UClass* cls);
ARK_API AActor* SpawnActorWithoutBeginPlay(UClass* cls);
// Calls "APrimalDinoCharacter.BeginPlay()" on `actor` through the hook slot.
ARK_API void BeginPlay(AActor* actor);
ARK_API bool HasBegunPlay(AActor* actor);

// Marks the actor destroyed: it leaves the world's actor list and its weak
// references resolve to null at once; its memory and object slot stay until
// CollectGarbage() (as the engine frees objects at its next collection).
ARK_API void DestroyActor(AActor* actor);
// Frees destroyed actors' memory and object slots (slots are reused newest
// first by the next objects created).
ARK_API void CollectGarbage();
// Live actors of the world in spawn order.
ARK_API std::vector<AActor*> WorldActors();
// The slot of a live engine object in the object array.
ARK_API std::int32_t ObjectIndex(const void* object);

// The game (or another plugin) reading and changing an actor's double property
// behind the plugin's back. The property is found from the class the actor
// was spawned as. Throws std::logic_error while the actor's memory is protected.
ARK_API double GetActorDouble(AActor* actor, std::string_view property);
ARK_API void SetActorDouble(AActor* actor, std::string_view property, double value);

// ---- Actor faults --------------------------------------------------------

// "UObjectBase.ClassPrivate" of the actor reads null from now on.
ARK_API void ClearActorClass(AActor* actor);
// Protects the pages past the actor's first page (where its reflected
// properties live); the header page stays readable and writable. Throws
// std::logic_error when the actor fits in one page.
ARK_API void MakeActorReadOnly(AActor* actor);
ARK_API void MakeActorInaccessible(AActor* actor);
ARK_API void RestoreActorAccess(AActor* actor);

// ---- The game's own BeginPlay ----------------------------------------------

// Actors the game's BeginPlay was called with, in call order (the newest 100000).
ARK_API std::vector<AActor*> BeginPlayCalls();
ARK_API void ClearBeginPlayCalls();
// From now on the game's BeginPlay writes the class default into `property`
// of each actor of `cls` (or a subclass) that begins play.
ARK_API void ResetPropertyOnBeginPlay(UClass* cls, std::string_view property);
// From now on the game's BeginPlay throws std::runtime_error(message) for
// actors of `cls` (or a subclass), before doing anything else.
ARK_API void ThrowFromBeginPlay(UClass* cls, std::string message);

// ---- Allocator -------------------------------------------------------------

// Blocks handed out by FMemory and not yet freed.
ARK_API std::int64_t LiveAllocations();
// The next FMemory Malloc or Realloc returns null.
ARK_API void FailNextAllocation();

// ---- Players ---------------------------------------------------------------

// A connected player's controller (an AShooterPlayerController engine object,
// its admin flag a bit read by GetBitField "APrimalPlayerController.bIsAdmin").
ARK_API AShooterPlayerController* CreatePlayer(std::string name, bool isAdmin);
ARK_API void SetAdmin(AShooterPlayerController* player, bool isAdmin);
// Which bit (0..31) of the controller's flag word is bIsAdmin, for players
// created from now on; 2 until set, and again after ResetEngine. Throws
// std::invalid_argument past 31.
ARK_API void SetAdminBitPosition(std::uint32_t position);
ARK_API std::uint32_t AdminBitPosition();
ARK_API std::string PlayerName(AShooterPlayerController* player);
ARK_API bool IsPlayer(const void* object);
// Also drops what the player received.
ARK_API void DestroyPlayer(AShooterPlayerController* player);

// A server message a plugin sent to a player through its message sender.
struct PlayerMessage {
  std::string pluginPath;  // the sender's plugin module path, UTF-8
  FLinearColor color;
  std::string text;  // UTF-8
};
ARK_API std::vector<PlayerMessage> PlayerMessages(AShooterPlayerController* player);
ARK_API void ClearPlayerMessages(AShooterPlayerController* player);

// ---- Reset -----------------------------------------------------------------

// Destroys the world, every player and every class (pointers to them dangle
// afterwards), rebuilds the standard content, and turns every engine fault
// and record off. FMemory blocks in flight are left alone.
ARK_API void ResetEngine();

}  // namespace sim
