// "APrimalDinoCharacter.BeginPlay()": the game's own function and the
// patchable entry every caller goes through.
//
// The game calls BeginPlay through its entry, as machine code calls a
// function whose first bytes a hook library may have patched. The hook
// table (sim/host) moves the entry to a detour and hands the detour the
// previous function; the innermost detour gets the game's body.
//
// The game's body records the call, honours its faults (throw, reset a
// property to its class default) and marks the actor as having begun play.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <API/ARK/Ark.h>

namespace sim {

class ClassRegistry;
class World;

// A function whose entry can be redirected. Entry() is what a call runs now;
// Body() is the game's code that the entry pointed to originally.
class PatchableFunction {
 public:
  PatchableFunction(std::string_view name, void* body) : name_(name), body_(body), entry_(body) {}
  std::string_view Name() const { return name_; }
  void* Body() const { return body_; }
  void* Entry() const { return entry_.load(std::memory_order_acquire); }
  void SetEntry(void* entry) { entry_.store(entry, std::memory_order_release); }

 private:
  std::string_view name_;
  void* body_;
  std::atomic<void*> entry_;
};

// The patchable function with this engine name, or null.
PatchableFunction* FindPatchableFunction(std::string_view name);

// How "APrimalDinoCharacter.BeginPlay()" is called, through its entry, by
// a detour that replaces it and by the original a detour calls: the actor
// first, as a member function takes its object.
using DinoBeginPlayFunction = void (*)(APrimalDinoCharacter* actor);

// Calls "APrimalDinoCharacter.BeginPlay()" through its entry.
void CallDinoBeginPlay(APrimalDinoCharacter* actor);

// The game's side of BeginPlay: its faults and the record of its calls.
class GameBeginPlay {
 public:
  GameBeginPlay(ClassRegistry& classes, World& world) : classes_(classes), world_(world) {}

  void Run(APrimalDinoCharacter* actor);

  std::vector<AActor*> Calls();
  void ClearCalls();
  void ResetPropertyOn(UClass* cls, std::string property);
  void ThrowFor(UClass* cls, std::string message);
  void Clear();

 private:
  ClassRegistry& classes_;
  World& world_;
  std::mutex mutex_;
  std::deque<AActor*> calls_;  // the newest 100000
  std::vector<std::pair<UClass*, std::string>> propertyResets_;
  std::vector<std::pair<UClass*, std::string>> throws_;
};

}  // namespace sim
