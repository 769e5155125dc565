/*
 * Counts, per module base, how often the host has unloaded a module there, so a ModuleLoad
 * snapshot taken when something was added can later tell whether its load is gone; it also counts
 * commands reported as outliving their module.
 */
#include "sim/host/module_unloads.h"

#include <atomic>
#include <map>
#include <mutex>

#include "sim/engine/text_conversion.h"
#include "sim/host/sim_host.h"

namespace sim {
namespace {

class ModuleUnloads {
 public:
  std::uint64_t Count(const void* module) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = unloads_.find(module);
    return found == unloads_.end() ? 0 : found->second;
  }

  void Mark(const void* module) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A base never seen before starts at 0.
    ++unloads_[module];
  }

  void Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    unloads_.clear();
  }

 private:
  std::mutex mutex_;
  std::map<const void*, std::uint64_t> unloads_;
};

ModuleUnloads& TheModuleUnloads() {
  static ModuleUnloads* const unloads = new ModuleUnloads();
  return *unloads;
}

std::atomic<std::uint64_t> commandsOutlivingTheirModule{0};

}  // namespace

ModuleLoad ModuleLoad::Of(const void* module) {
  return ModuleLoad{module, TheModuleUnloads().Count(module)};
}

// Of takes the count at that time: if a base had 2 unloads, unloadsBefore is 2, and after one more
// MarkModuleUnloaded the count 3 exceeds it; a null module never reports unloaded.
bool ModuleLoad::UnloadedSince() const {
  return module != nullptr && TheModuleUnloads().Count(module) > unloadsBefore;
}

void MarkModuleUnloaded(const void* module) {
  TheModuleUnloads().Mark(module);
}

void ReportCommandOutlivingItsModule(const std::wstring& name) {
  commandsOutlivingTheirModule.fetch_add(1);
  HostLogger()->critical(
      "Command \"{}\" outlived its unloaded module with its callback set: destroying that callback runs the "
      "module's code after the module was freed, which crashes a Windows server",
      WideToUtf8(name));
}

std::uint64_t CommandsOutlivingTheirModule() {
  return commandsOutlivingTheirModule.load();
}

void ResetModuleUnloads() {
  TheModuleUnloads().Reset();
  commandsOutlivingTheirModule.store(0);
}

}  // namespace sim
