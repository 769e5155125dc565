// The hook table: per patchable engine function, a chain of detours.
//
// The outermost detour is the function's entry; each detour's *original is
// the next one inward, the innermost's is the game's body. Installing or
// removing a detour relinks the whole chain (the detour installed last is
// the entry, so hooks run in reverse order of installation), writing each *original before
// the entry moves, so a call running concurrently always finds a complete
// chain. Removing a detour takes out the first installed one that matches.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <API/ARK/Ark.h>
#include "sim/engine/begin_play.h"
#include "sim/host/host_reset.h"
#include "sim/host/module_of_address.h"
#include "sim/host/module_origins.h"
#include "sim/host/sim_host.h"
#include "sim/host/unknown_names.h"

namespace sim {
namespace {

class Hooks final : public AsaApi::IHooks {
 public:
  bool DisableHook(const std::string& functionName, LPVOID detour) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (removeFails_) {
      return false;
    }
    const auto found = chains_.find(functionName);
    if (found == chains_.end()) {
      return false;
    }
    std::vector<Detour>& detours = found->second.detours;
    for (auto it = detours.begin(); it != detours.end(); ++it) {
      if (it->function == detour) {
        // As the host does: the removed hook's slot no longer leads anywhere.
        if (it->original != nullptr) {
          *it->original = nullptr;
        }
        detours.erase(it);
        Relink(found->second);
        return true;
      }
    }
    return false;
  }

  // Takes out every detour that lies in `module`, as the host does before
  // it frees a plugin's module. One that cannot be removed stays, and the
  // host says what follows.
  void RemoveModule(const void* module) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [name, chain] : chains_) {
      if (removeFails_) {
        for (const Detour& detour : chain.detours) {
          if (detour.module == module) {
            HostLogger()->error(
                "[{}] FATAL: hook for {} could not be removed after 5 retries (500ms each). FreeLibrary will proceed "
                "with a dangling hook — expect a crash.",
                ModuleName(module), name);
          }
        }
        continue;
      }
      std::vector<Detour>& detours = chain.detours;
      for (Detour& detour : detours) {
        if (detour.module == module && detour.original != nullptr) {
          *detour.original = nullptr;
        }
      }
      if (std::erase_if(detours, [module](const Detour& d) { return d.module == module; }) > 0) {
        Relink(chain);
      }
    }
  }

  void FailNextInstall() {
    std::lock_guard<std::mutex> lock(mutex_);
    failNextInstall_ = true;
  }

  void MakeRemoveFail(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    removeFails_ = on;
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
    removeFails_ = false;
  }

 private:
  struct Detour {
    void* function;
    void** original;     // null: not the host's to fill
    const void* module;  // the module holding the detour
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

  bool SetHookInternal(const std::string& functionName, LPVOID detour, LPVOID* original) override {
    // As the host: the target is resolved by name first, with the outcome of
    // an unknown name (the server ends, or null with HooksDoNotThrow).
    PatchableFunction* target = FindPatchableFunction(functionName);
    if (target == nullptr || IsEngineNameHidden(functionName)) {
      UnknownFunction(functionName, detour);
      HostLogger()->error("[{}] {} does not exist", ModuleName(ModuleOfAddress(detour)), functionName);
      return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (detour == nullptr) {
      return false;
    }
    if (failNextInstall_) {
      failNextInstall_ = false;
      return false;
    }
    // A detour installed already goes in again, as the real host lets it:
    // the chain then calls it twice, and its slot ends up pointing at itself.
    Chain& chain = chains_[functionName];
    chain.target = target;
    Detour added{detour, original, ModuleOfAddress(detour)};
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

  std::mutex mutex_;
  std::map<std::string, Chain, std::less<>> chains_;
  bool failNextInstall_ = false;
  bool leaveNextSlotNull_ = false;
  bool removeFails_ = false;
};

Hooks& TheHooks() {
  static Hooks* const hooks = new Hooks();
  return *hooks;
}

}  // namespace

void FailNextHookInstall() {
  TheHooks().FailNextInstall();
}

void MakeRemoveHookFail(bool on) {
  TheHooks().MakeRemoveFail(on);
}

void LeaveNextHookSlotNull() {
  TheHooks().LeaveNextSlotNull();
}

std::vector<void*> InstalledDetours(std::string_view functionName) {
  return TheHooks().Detours(functionName);
}

void RemoveHooksOfModule(const void* module) {
  TheHooks().RemoveModule(module);
}

void ResetHooks() {
  TheHooks().Reset();
}

}  // namespace sim

AsaApi::IHooks& APIENTRY AsaApi::GetHooks() {
  return sim::TheHooks();
}
