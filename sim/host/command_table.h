// One channel's commands, kept as the real host keeps them: a list of
// shared entries in registration order, run from a copy of the list taken
// for each dispatch.
//
// That copy is what makes a plugin's unload dangerous. A command such as
// plugins.unload runs inside a copy; when the unloaded plugin removes its own
// entries from the live list during Plugin_Unload, the copy keeps them, the
// host's removal by module no longer finds them to clear their callbacks,
// and the last copy of each callback is destroyed after the module is gone.
// On Windows that calls into unmapped code; here, where a module may stay
// mapped, the entry reports it (CommandsOutlivingTheirModule) instead.
//
// Thread-safe. Callbacks run without the table's lock, so they may add or
// remove commands themselves.
#pragma once

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/engine/text_conversion.h"
#include "sim/host/module_unloads.h"
#include "sim/host/sim_host.h"

namespace sim {

template <typename Callback>
class CommandTable {
 public:
  // The channel's name in fault messages ("chat", "console", "RCON").
  explicit CommandTable(const char* channel) : channel_(channel) {}

  // REQUIRES: `folded` is `name` with ASCII letters in lower case. Throws
  // what a fault armed for `folded` says.
  void Add(std::wstring name, std::wstring folded, Callback callback, const void* module) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (TakeFault(failRegistration_, folded)) {
      throw std::runtime_error(Describe("Registration", name) + " failed");
    }
    if (TakeFault(failRegistrationNonStandard_, folded)) {
      throw NonStandardFailure{};
    }
    entries_.push_back(
        std::make_shared<Entry>(std::move(name), std::move(folded), std::move(callback), ModuleLoad::Of(module)));
  }

  // Takes the first entry whose name matches out of the live list, as the
  // host does, without clearing its callback: a copy taken by a running
  // dispatch keeps it.
  bool Remove(std::wstring_view name, const std::wstring& folded) {
    std::shared_ptr<Entry> removed;  // destroyed after the lock is released
    std::lock_guard<std::mutex> lock(mutex_);
    if (TakeFault(failUnregistration_, folded)) {
      throw std::runtime_error(Describe("Removal", name) + " failed");
    }
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->folded == folded) {
        removed = std::move(*it);
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }

  // Runs the first entry of a copy of the list whose name matches and whose
  // callback is set, with `run(callback)`; false when none matches. The copy
  // lives until the callback has returned.
  template <typename Run>
  bool Dispatch(const std::wstring& folded, Run run) {
    std::vector<std::shared_ptr<Entry>> copy;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      copy = entries_;
    }
    for (const std::shared_ptr<Entry>& entry : copy) {
      if (entry->folded == folded && HasCallback(*entry)) {
        run(entry->callback);
        return true;
      }
    }
    return false;
  }

  bool Contains(const std::wstring& folded) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::shared_ptr<Entry>& entry : entries_) {
      if (entry->folded == folded) {
        return true;
      }
    }
    return false;
  }

  // The live list's names, in registration order.
  std::vector<std::wstring> Names() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::wstring> names;
    for (const std::shared_ptr<Entry>& entry : entries_) {
      names.push_back(entry->name);
    }
    return names;
  }

  // What the host does for a module it is about to free: clears the
  // callbacks of the module's entries (so a copy held by a running dispatch
  // no longer holds the module's code), then drops them from the live list.
  void RemoveModule(const void* module) {
    std::vector<std::shared_ptr<Entry>> removed;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::shared_ptr<Entry>& entry : entries_) {
      if (entry->owner.module == module) {
        entry->callback = nullptr;
        removed.push_back(entry);
      }
    }
    std::erase_if(entries_, [module](const std::shared_ptr<Entry>& entry) { return entry->owner.module == module; });
  }

  // Faults, each for the next call with that name (folded).
  void FailRegistration(std::wstring folded) { Arm(failRegistration_, std::move(folded)); }
  void FailRegistrationNonStandard(std::wstring folded) { Arm(failRegistrationNonStandard_, std::move(folded)); }
  void FailUnregistration(std::wstring folded) { Arm(failUnregistration_, std::move(folded)); }

  void Clear() {
    std::vector<std::shared_ptr<Entry>> removed;
    std::lock_guard<std::mutex> lock(mutex_);
    removed.swap(entries_);
    failRegistration_.clear();
    failRegistrationNonStandard_.clear();
    failUnregistration_.clear();
  }

 private:
  struct Entry {
    Entry(std::wstring name, std::wstring folded, Callback callback, ModuleLoad owner)
        : name(std::move(name)), folded(std::move(folded)), callback(std::move(callback)), owner(owner) {}
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    // The last copy of the entry goes: when its module was unloaded since the
    // entry was added and nobody cleared the callback, destroying it now runs
    // the module's code after the module is gone.
    ~Entry() {
      if (callback && owner.UnloadedSince()) {
        ReportCommandOutlivingItsModule(name);
      }
    }

    std::wstring name;
    std::wstring folded;
    Callback callback;
    ModuleLoad owner;
  };

  bool HasCallback(const Entry& entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<bool>(entry.callback);
  }

  void Arm(std::vector<std::wstring>& armed, std::wstring folded) {
    std::lock_guard<std::mutex> lock(mutex_);
    armed.push_back(std::move(folded));
  }

  // REQUIRES: mutex_ held.
  static bool TakeFault(std::vector<std::wstring>& armed, const std::wstring& folded) {
    for (auto it = armed.begin(); it != armed.end(); ++it) {
      if (*it == folded) {
        armed.erase(it);
        return true;
      }
    }
    return false;
  }

  std::string Describe(const char* what, std::wstring_view name) const {
    return std::string(what) + " of " + channel_ + " command \"" + WideToUtf8(name) + "\"";
  }

  const char* channel_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<Entry>> entries_;
  std::vector<std::wstring> failRegistration_;
  std::vector<std::wstring> failRegistrationNonStandard_;
  std::vector<std::wstring> failUnregistration_;
};

}  // namespace sim
