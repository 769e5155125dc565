// The hook table: per patchable engine function, a chain of detours.
//
// The outermost detour is the function's entry; each detour's *original is
// the next one inward, the innermost's is the game's body. Installing or
// removing a detour relinks the whole chain, writing each *original before
// the entry moves, so a call running concurrently always finds a complete
// chain.
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/hooks.h"
#include "sim/engine/begin_play.h"
#include "sim/host/host_reset.h"
#include "sim/host/sim_host.h"

namespace sim {
namespace {

class Hooks final : public AsaApi::IHooks {
 public:
  bool InstallHook(std::string_view functionName, void* detour, void** original) override {
    std::lock_guard<std::mutex> lock(mutex_);
    PatchableFunction* target = FindPatchableFunction(functionName);
    if (target == nullptr || detour == nullptr) {
      return false;
    }
    if (failNextInstall_) {
      failNextInstall_ = false;
      return false;
    }
    Chain& chain = chains_[std::string(functionName)];
    chain.target = target;
    for (const Detour& installed : chain.detours) {
      if (installed.function == detour) {
        return false;
      }
    }
    Detour added{detour, original};
    if (leaveNextSlotNull_) {
      leaveNextSlotNull_ = false;
      if (original != nullptr) {
        *original = nullptr;
      }
      added.original = nullptr;  // the host lost track of it: never filled later
    }
    chain.detours.push_back(added);
    Relink(chain);
    return true;
  }

  bool RemoveHook(std::string_view functionName, void* detour) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (removeThrows_) {
      throw std::runtime_error("RemoveHook failed");
    }
    const auto found = chains_.find(functionName);
    if (found == chains_.end()) {
      return false;
    }
    std::vector<Detour>& detours = found->second.detours;
    for (auto it = detours.begin(); it != detours.end(); ++it) {
      if (it->function == detour) {
        detours.erase(it);
        Relink(found->second);
        return true;
      }
    }
    return false;
  }

  void FailNextInstall() {
    std::lock_guard<std::mutex> lock(mutex_);
    failNextInstall_ = true;
  }

  void MakeRemoveThrow(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    removeThrows_ = on;
  }

  void LeaveNextSlotNull() {
    std::lock_guard<std::mutex> lock(mutex_);
    leaveNextSlotNull_ = true;
  }

  std::vector<void*> Detours(std::string_view functionName) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<void*> outermostFirst;
    const auto found = chains_.find(functionName);
    if (found != chains_.end()) {
      for (auto it = found->second.detours.rbegin(); it != found->second.detours.rend(); ++it) {
        outermostFirst.push_back(it->function);
      }
    }
    return outermostFirst;
  }

  void Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [name, chain] : chains_) {
      chain.target->SetEntry(chain.target->Body());
    }
    chains_.clear();
    failNextInstall_ = false;
    leaveNextSlotNull_ = false;
    removeThrows_ = false;
  }

 private:
  struct Detour {
    void* function;
    void** original;  // null: not the host's to fill
  };
  struct Chain {
    PatchableFunction* target = nullptr;
    std::vector<Detour> detours;  // innermost first
  };

  // REQUIRES: mutex_ held.
  static void Relink(Chain& chain) {
    void* inner = chain.target->Body();
    for (const Detour& detour : chain.detours) {
      if (detour.original != nullptr) {
        *detour.original = inner;
      }
      inner = detour.function;
    }
    chain.target->SetEntry(inner);
  }

  std::mutex mutex_;
  std::map<std::string, Chain, std::less<>> chains_;
  bool failNextInstall_ = false;
  bool leaveNextSlotNull_ = false;
  bool removeThrows_ = false;
};

Hooks& TheHooks() {
  static Hooks* const hooks = new Hooks();
  return *hooks;
}

}  // namespace

void FailNextHookInstall() {
  TheHooks().FailNextInstall();
}

void MakeRemoveHookThrow(bool on) {
  TheHooks().MakeRemoveThrow(on);
}

void LeaveNextHookSlotNull() {
  TheHooks().LeaveNextSlotNull();
}

std::vector<void*> InstalledDetours(std::string_view functionName) {
  return TheHooks().Detours(functionName);
}

void ResetHooks() {
  TheHooks().Reset();
}

}  // namespace sim

AsaApi::IHooks& AsaApi::GetHooks() {
  return sim::TheHooks();
}
