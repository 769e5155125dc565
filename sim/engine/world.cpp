/*
 * Owns the single world object and every actor spawned into it. Each actor's page block and
 * bookkeeping live in an ActorRecord keyed by its address, and actors_ lists the live ones in
 * spawn order. Spawn lays a header over a copy of the class defaults and registers the object.
 * DestroyActor only moves an actor from actors_ to pendingKill_, and CollectGarbage later frees
 * its slot and memory. Destroy and CollectGarbage move records out under mutex_, so block memory
 * is released after the lock.
 */
#include "sim/engine/world.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

namespace sim {
namespace {

const ObjectKind kWorldKind{"World"};

// An actor's block starts with its ActorLayout, so the engine pointer casts straight back to it.
ActorLayout* ActorOf(const void* actor) {
  return static_cast<ActorLayout*>(const_cast<void*>(actor));
}

}  // namespace

UWorld* World::Create(UClass* worldClass) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (world_) {
    throw std::logic_error("sim: a world exists already");
  }
  world_ = std::make_unique<WorldLayout>();
  world_->header.kind = &kWorldKind;
  world_->header.classPrivate = worldClass;
  objects_.Add(world_.get());
  return AsEngine<UWorld>(world_.get());
}

void World::Destroy() {
  std::unique_ptr<WorldLayout> world;
  std::unordered_map<const void*, std::unique_ptr<ActorRecord>> records;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    world = std::move(world_);
    records = std::move(records_);
    // A moved-from map holds unspecified contents; clear leaves it surely empty.
    records_.clear();
    actors_.clear();
    pendingKill_.clear();
    for (auto& [actor, record] : records) {
      // Pending-kill actors still have records, so their slots are freed here too.
      objects_.Free(const_cast<void*>(actor));
    }
    if (world) {
      objects_.Free(world.get());
    }
  }
  // Memory goes outside the lock; nothing can reach these actors any more.
}

UWorld* World::Current() {
  std::lock_guard<std::mutex> lock(mutex_);
  return AsEngine<UWorld>(world_.get());
}

AActor* World::Spawn(UClass* cls) {
  if (Current() == nullptr) {
    throw std::logic_error("sim: cannot spawn an actor without a world");
  }
  const InstanceRecipe recipe = classes_.Recipe(cls);
  auto record = std::make_unique<ActorRecord>();
  record->spawnedAs = cls;
  // The block is never smaller than ActorLayout, so the header and flags always fit.
  record->memory = PageBlock(std::max<std::size_t>(static_cast<std::size_t>(recipe.instanceSize), sizeof(ActorLayout)));
  // (std::min): <windows.h> defines min as a macro.
  std::memcpy(record->memory.Data(), recipe.defaults, (std::min)(recipe.defaultsSize, record->memory.Size()));

  auto* actor = static_cast<ActorLayout*>(record->memory.Data());
  std::lock_guard<std::mutex> lock(mutex_);
  if (!world_) {
    throw std::logic_error("sim: cannot spawn an actor without a world");
  }
  // The header is rebuilt after the copy, replacing whatever header bytes the defaults held.
  actor->header = ObjectHeader{};
  actor->header.kind = recipe.kind;
  actor->header.classPrivate = cls;
  // spawned_ is never reset, so name numbers go 1, 2, 3 and keep counting across worlds.
  actor->header.namePrivate =
      MakeName(recipe.name.GetComparisonIndex().ToUnstableInt(), static_cast<std::uint32_t>(++spawned_));
  actor->header.outerPrivate = AsEngine<UObject>(world_.get());
  actor->actorFlags = 0;
  objects_.Add(actor);
  AActor* spawned = AsEngine<AActor>(actor);
  actors_.push_back(spawned);
  // The stored iterator lets DestroyActor erase this entry in constant time.
  record->place = std::prev(actors_.end());
  // If emplace throws, the list entry and object slot are undone, so no registered actor is left
  // without a record.
  try {
    records_.emplace(spawned, std::move(record));
  } catch (...) {
    actors_.pop_back();
    objects_.Free(actor);
    throw;
  }
  return spawned;
}

void World::DestroyActor(AActor* actor) {
  std::lock_guard<std::mutex> lock(mutex_);
  ActorRecord& record = Require(actor);
  if (record.pendingKill) {
    return;
  }
  pendingKill_.reserve(pendingKill_.size() + 1);  // the only step that can fail goes first
  record.pendingKill = true;
  // After this erase `place` is stale; the pendingKill flag keeps it from being used again.
  actors_.erase(record.place);
  pendingKill_.push_back(actor);
  objects_.MarkPendingKill(actor);
}

void World::CollectGarbage() {
  std::vector<std::unique_ptr<ActorRecord>> collected;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Reserving first means the loop's push_back cannot throw partway through.
    collected.reserve(pendingKill_.size());
    for (const void* actor : pendingKill_) {
      // Each pending entry has a record, because only this method and Destroy remove records and
      // both empty pendingKill_.
      const auto it = records_.find(actor);
      objects_.Free(const_cast<void*>(actor));
      collected.push_back(std::move(it->second));
      records_.erase(it);
    }
    pendingKill_.clear();
  }
  // Memory goes outside the lock, as in Destroy.
}

std::vector<AActor*> World::Actors() {
  std::lock_guard<std::mutex> lock(mutex_);
  return {actors_.begin(), actors_.end()};
}

std::vector<AActor*> World::ActorsOf(const void* context, UClass* cls) {
  std::vector<std::pair<AActor*, UClass*>> candidates;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // `context` must be the world's own address; any other value yields no actors.
    if (!world_ || context != world_.get()) {
      return {};
    }
    candidates.reserve(actors_.size());
    for (AActor* actor : actors_) {
      candidates.emplace_back(actor, ActorOf(actor)->header.classPrivate);
    }
  }
  std::vector<AActor*> matching;
  for (const auto& [actor, actorClass] : candidates) {
    // Reads the header class, so actors whose class was cleared by ClearClass are skipped;
    // IsChildOf runs outside this lock.
    if (actorClass != nullptr && classes_.IsChildOf(actorClass, cls)) {
      matching.push_back(actor);
    }
  }
  return matching;
}

UClass* World::SpawnedClass(AActor* actor) {
  std::lock_guard<std::mutex> lock(mutex_);
  return Require(actor).spawnedAs;
}

bool World::HasBegunPlay(AActor* actor) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Require rejects collected or unknown actors; pending-kill ones still pass.
  Require(actor);
  return (ActorOf(actor)->actorFlags & kActorFlagHasBegunPlay) != 0;
}

void World::MarkBegunPlay(AActor* actor) {
  std::lock_guard<std::mutex> lock(mutex_);
  Require(actor);
  ActorOf(actor)->actorFlags |= kActorFlagHasBegunPlay;
}

void World::ClearClass(AActor* actor) {
  std::lock_guard<std::mutex> lock(mutex_);
  Require(actor);
  ActorOf(actor)->header.classPrivate = nullptr;
}

void World::SetAccess(AActor* actor, PageAccess access) {
  std::lock_guard<std::mutex> lock(mutex_);
  ActorRecord& record = Require(actor);
  const std::size_t page = record.memory.PageSize();
  // Example: with 4096-byte pages, a 12288-byte block has bytes 4096 to 12287 protected while the
  // header page stays writable; a one-page block throws.
  if (record.memory.Size() <= page) {
    throw std::logic_error("sim: the actor's properties share the page of its header; nothing to protect");
  }
  record.memory.Protect(page, record.memory.Size() - page, access);
  record.access = access;
}

double World::ReadDouble(AActor* actor, std::string_view property) {
  std::lock_guard<std::mutex> lock(mutex_);
  const ActorRecord& record = Require(actor);
  // Both kReadOnly and kReadWrite allow reads.
  if (record.access == PageAccess::kNone) {
    throw std::logic_error("sim: the actor's memory is inaccessible; RestoreActorAccess first");
  }
  double value = 0.0;
  std::memcpy(&value, static_cast<const char*>(record.memory.Data()) + PropertyPlace(record, property), sizeof value);
  return value;
}

void World::WriteDouble(AActor* actor, std::string_view property, double value) {
  std::lock_guard<std::mutex> lock(mutex_);
  const ActorRecord& record = Require(actor);
  if (record.access != PageAccess::kReadWrite) {
    throw std::logic_error("sim: the actor's memory is protected; RestoreActorAccess first");
  }
  std::memcpy(static_cast<char*>(record.memory.Data()) + PropertyPlace(record, property), &value, sizeof value);
}

World::ActorRecord& World::Require(const void* actor) {
  const auto it = records_.find(actor);
  if (it == records_.end()) {
    throw std::invalid_argument("sim: not an actor of the current world");
  }
  return *it->second;
}

// Example: in an 8192-byte block, offset 8184 passes, while 8188 would reach byte 8196 and throws.
std::size_t World::PropertyPlace(const ActorRecord& record, std::string_view property) {
  const std::int32_t offset = classes_.PropertyOffset(record.spawnedAs, property);
  if (offset < 0 || static_cast<std::size_t>(offset) + sizeof(double) > record.memory.Size()) {
    throw std::out_of_range("sim: property \"" + std::string(property) + "\" lies outside the actor");
  }
  return static_cast<std::size_t>(offset);
}

}  // namespace sim
