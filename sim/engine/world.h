// The world and its actors: spawn, destruction with deferred collection,
// the actor list in spawn order, property access behind the plugin's back,
// and page protection of actor memory.
//
// An actor is a page block of its class's instance size, header in the first
// page. Destroying marks it pending kill (weak references go null, it leaves
// the actor list); CollectGarbage frees its memory and object slot. Spawning,
// destroying, collecting one actor and reaching one by address cost the same
// in a world of ten creatures or of a hundred thousand.
// Thread-safe. Lock order: this lock, then the class registry's (then the
// name table's and the object array's).
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <API/ARK/Ark.h>
#include "sim/engine/class_registry.h"
#include "sim/engine/object_array.h"
#include "sim/engine/object_layout.h"
#include "sim/engine/page_memory.h"

namespace sim {

class World {
 public:
  World(ObjectArray& objects, ClassRegistry& classes) : objects_(objects), classes_(classes) {}
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  UWorld* Create(UClass* worldClass);
  void Destroy();
  UWorld* Current();

  // A registered actor of `cls` in the world; BeginPlay is the caller's.
  AActor* Spawn(UClass* cls);
  void DestroyActor(AActor* actor);
  void CollectGarbage();
  std::vector<AActor*> Actors();
  // Live actors of `context`'s world whose header class is `cls` or a
  // subclass, in spawn order; empty when `context` is not the world.
  std::vector<AActor*> ActorsOf(const void* context, UClass* cls);

  // The class the actor was spawned as, whatever its header says now.
  UClass* SpawnedClass(AActor* actor);
  bool HasBegunPlay(AActor* actor);
  void MarkBegunPlay(AActor* actor);
  void ClearClass(AActor* actor);
  void SetAccess(AActor* actor, PageAccess access);
  double ReadDouble(AActor* actor, std::string_view property);
  void WriteDouble(AActor* actor, std::string_view property, double value);

 private:
  struct ActorRecord {
    PageBlock memory;
    UClass* spawnedAs = nullptr;
    PageAccess access = PageAccess::kReadWrite;
    bool pendingKill = false;
    std::list<AActor*>::iterator place;  // in actors_ while live
  };
  ActorRecord& Require(const void* actor);  // REQUIRES: mutex_ held
  // REQUIRES: mutex_ held. The byte offset of `property`, checked against the block.
  std::size_t PropertyPlace(const ActorRecord& record, std::string_view property);

  ObjectArray& objects_;
  ClassRegistry& classes_;
  std::mutex mutex_;
  std::unique_ptr<WorldLayout> world_;
  std::list<AActor*> actors_;  // live, in spawn order; each leaves in O(1)
  std::unordered_map<const void*, std::unique_ptr<ActorRecord>> records_;
  std::vector<const void*> pendingKill_;  // destroyed, not collected yet
  std::int32_t spawned_ = 0;
};

}  // namespace sim
