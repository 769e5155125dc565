/*
 * Simulates the game's dino BeginPlay as a patchable function. Its game body forwards to
 * TheEngine().beginPlay inside a HostCallScope. CallDinoBeginPlay calls through the function's
 * current entry, so a hook patched onto that entry runs in the body's place. GameBeginPlay::Run
 * records every call, throws for actors whose class is, or derives from, a registered class, and
 * resets registered properties to their class defaults. It then marks the actor as having begun
 * play. The record and the fault rules share one mutex, while the world writes happen after it is
 * released.
 */
#include "sim/engine/begin_play.h"

#include <stdexcept>

#include "sim/engine/class_registry.h"
#include "sim/engine/engine_names.h"
#include "sim/engine/engine_state.h"
#include "sim/engine/host_call_scope.h"
#include "sim/engine/object_layout.h"
#include "sim/engine/world.h"

namespace sim {
namespace {

// Bounded so that spawn benchmarks do not grow the record without end.
constexpr std::size_t kCallRecordCapacity = 100000;

void GameDinoBeginPlayBody(APrimalDinoCharacter* actor) {
  const HostCallScope scope;
  TheEngine().beginPlay.Run(actor);
}

// The static is built on first use with the body's address as its game entry.
PatchableFunction& DinoBeginPlay() {
  static PatchableFunction function(names::kDinoBeginPlay, reinterpret_cast<void*>(&GameDinoBeginPlayBody));
  return function;
}

}  // namespace

// Only the BeginPlay name is known here; every other name gives null.
PatchableFunction* FindPatchableFunction(std::string_view name) {
  return name == names::kDinoBeginPlay ? &DinoBeginPlay() : nullptr;
}

void CallDinoBeginPlay(APrimalDinoCharacter* actor) {
  // Calls go through Entry() rather than the body directly, so whatever is patched onto the entry
  // is what runs.
  reinterpret_cast<DinoBeginPlayFunction>(DinoBeginPlay().Entry())(actor);
}

void GameBeginPlay::Run(APrimalDinoCharacter* dino) {
  AActor* actor = dino;
  UClass* cls = actor != nullptr ? HeaderOf(actor)->classPrivate : nullptr;
  std::vector<std::string> resets;
  std::string failure;
  bool fails = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Once 100000 calls are held, the oldest is dropped, so Calls returns at most the newest
    // 100000.
    if (calls_.size() == kCallRecordCapacity) {
      calls_.pop_front();
    }
    calls_.push_back(actor);
    // Every rule is scanned, so when several throw rules match, the message of the last matching
    // one wins.
    for (const auto& [faultClass, message] : throws_) {
      if (cls != nullptr && classes_.IsChildOf(cls, faultClass)) {
        fails = true;
        failure = message;
      }
    }
    for (const auto& [faultClass, property] : propertyResets_) {
      if (cls != nullptr && classes_.IsChildOf(cls, faultClass)) {
        resets.push_back(property);
      }
    }
  }
  // The throw comes after the call is recorded but before any reset or MarkBegunPlay, so a failing
  // actor is counted yet not marked.
  if (fails) {
    throw std::runtime_error(failure);
  }
  // A null actor has no class and so matches no rule: it is only recorded.
  if (actor == nullptr) {
    return;
  }
  for (const std::string& property : resets) {
    world_.WriteDouble(actor, property, classes_.ClassDefault(cls, property));
  }
  world_.MarkBegunPlay(actor);
}

std::vector<AActor*> GameBeginPlay::Calls() {
  std::lock_guard<std::mutex> lock(mutex_);
  return {calls_.begin(), calls_.end()};
}

void GameBeginPlay::ClearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

// The class and property are validated before the lock; duplicate rules are kept and each one
// writes again.
void GameBeginPlay::ResetPropertyOn(UClass* cls, std::string property) {
  classes_.PropertyOffset(cls, property);  // refuses an unknown class or property now
  std::lock_guard<std::mutex> lock(mutex_);
  propertyResets_.emplace_back(cls, std::move(property));
}

void GameBeginPlay::ThrowFor(UClass* cls, std::string message) {
  if (!classes_.IsKnown(cls)) {
    throw std::invalid_argument("sim: not a class of this engine");
  }
  std::lock_guard<std::mutex> lock(mutex_);
  throws_.emplace_back(cls, std::move(message));
}

// Unlike ClearCalls, this drops the fault rules as well as the call record.
void GameBeginPlay::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
  propertyResets_.clear();
  throws_.clear();
}

}  // namespace sim
