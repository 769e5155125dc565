#include "config/current_config.h"

#include <atomic>
#include <memory>
#include <stdexcept>
#include <utility>

#include "config/current_config_testing.h"

namespace BrackwaterKit {

namespace {

std::atomic<ConfigPublishWatcher> publishWatcher{nullptr};

}  // namespace

void WatchConfigPublishes(ConfigPublishWatcher watcher) noexcept {
  publishWatcher.store(watcher);
}

// A plain mutex rather than an atomic shared_ptr: measured in
// bench/config_slot_bench.cpp, it costs the same as the alternatives for one
// reader and the least when two threads read at once.

CurrentConfig::CurrentConfig(ConfigSnapshot initial) : snapshot_(std::move(initial)) {
  if (!snapshot_) {
    throw std::invalid_argument("CurrentConfig needs a snapshot to start with");
  }
}

ConfigSnapshot CurrentConfig::Acquire() const {
  const MutexLock lock(mutex_);
  return snapshot_;
}

void CurrentConfig::Publish(ConfigSnapshot next) {
  if (!next) {
    throw std::invalid_argument("PublishConfig needs a snapshot; the one in force stays");
  }
  {
    const MutexLock lock(mutex_);
    snapshot_.swap(next);
  }
  // `next` now holds the previous snapshot; if this was its last holder the
  // record is freed here, outside the lock, so readers never wait on it.
}

CurrentConfig& GlobalConfigSlot() {
  // Built on first use, which also covers use from other static initialisers;
  // it lives until the process ends, as the module's other global state does.
  static CurrentConfig slot(std::make_shared<const Config>());
  return slot;
}

ConfigSnapshot AcquireConfig() {
  return GlobalConfigSlot().Acquire();
}

void PublishConfig(ConfigSnapshot snapshot) {
  if (const ConfigPublishWatcher watcher = publishWatcher.load(std::memory_order_relaxed)) {
    watcher(snapshot);
  }
  GlobalConfigSlot().Publish(std::move(snapshot));
}

ConfigSnapshot MakeDisabledConfig() {
  Config config;
  config.Enabled = false;
  return std::make_shared<const Config>(std::move(config));
}

}  // namespace BrackwaterKit
