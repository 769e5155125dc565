#include "sim/host/unknown_names.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <set>
#include <string>

#include "sim/host/module_of_address.h"
#include "sim/host/module_origins.h"
#include "sim/host/sim_host.h"

namespace sim {
namespace {

std::atomic<bool> hooksDoNotThrow{false};

// Asked on every engine call the host resolves, so free while nothing is hidden.
class HiddenNames {
 public:
  void Hide(std::string_view name) {
    std::lock_guard<std::mutex> lock(mutex_);
    names_.emplace(name);
    any_.store(true);
  }
  bool Contains(std::string_view name) {
    if (!any_.load(std::memory_order_relaxed)) {
      return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return names_.find(name) != names_.end();
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    names_.clear();
    any_.store(false);
  }

 private:
  std::atomic<bool> any_{false};
  std::mutex mutex_;
  std::set<std::string, std::less<>> names_;
};

HiddenNames& TheHiddenNames() {
  static HiddenNames* const names = new HiddenNames();
  return *names;
}

// The host names the first plugin module on the call stack; a plugin's own
// call is the first frame that can be one.
std::string Requester(const void* caller) {
  const void* module = ModuleOfAddress(caller);
  if (module != nullptr && IsPluginModule(module)) {
    return "plugin " + ModuleName(module);
  }
  return "AsaApi itself (no plugin on the call stack)";
}

std::string Failure(const char* what, std::string_view name, const void* caller) {
  const std::string line =
      "Failed to get the " + std::string(what) + " of '" + std::string(name) + "'.\nRequested by: " + Requester(caller);
  const std::shared_ptr<spdlog::logger> log = HostLogger();
  log->critical("{}", line);
  log->flush();
  return line;
}

// The host's bare `throw;` outside any handler. The line goes to standard
// error too, the last words a test sees of a process that ends.
[[noreturn]] void EndServer(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  std::terminate();
}

}  // namespace

void HideEngineName(std::string_view name) {
  TheHiddenNames().Hide(name);
}

void SetHooksDoNotThrow(bool on) {
  hooksDoNotThrow.store(on);
}

bool IsEngineNameHidden(std::string_view name) {
  return TheHiddenNames().Contains(name);
}

void* UnknownFunction(std::string_view name, const void* caller) {
  const std::string line = Failure("offset", name, caller);
  if (hooksDoNotThrow.load()) {
    return nullptr;
  }
  EndServer(line);
}

void UnknownField(std::string_view name, const void* caller) {
  EndServer(Failure("offset", name, caller));
}

void UnknownBitField(std::string_view name, const void* caller) {
  EndServer(Failure("bitfield address", name, caller));
}

void ResetUnknownNames() {
  TheHiddenNames().Clear();
  hooksDoNotThrow.store(false);
}

}  // namespace sim
