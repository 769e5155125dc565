// The configuration in force: one process-wide slot holding the snapshot that
// every operation reads, replaced as a whole by load, reload and unload.
//
// The slot is never empty. From static initialisation onward it holds a
// snapshot of the defaults (Enabled true), until Plugin_Init publishes the
// loaded file or MakeDisabledConfig().
//
// Every operation (one command, one status report, the body of Plugin_Init)
// acquires once and keeps that snapshot to its end, so a reload that
// publishes meanwhile never changes the configuration under it. The writes
// to a spawning Ruzadar are the exception: each takes the configuration in
// force when it holds RegistryMutex (runtime/actor_apply.h), under which
// reloads publish, so that a reload finishing meanwhile is not undone.
// Acquire and Publish may be called from any thread.
//
// Usage:
//   const ConfigSnapshot config = AcquireConfig();
//   if (config->Enabled) { ... config->GrowthMultiplier ... }
//
//   PublishConfig(LoadConfig());
#pragma once

#include "config/config.h"
#include "support/thread_safety.h"

namespace BrackwaterKit {

// A slot holding one non-empty snapshot. A short internal lock guards the
// pointer and its reference count, so a reader never sees a half-replaced
// snapshot; the record itself is never copied.
class CurrentConfig {
 public:
  // REQUIRES: `initial` is not empty.
  explicit CurrentConfig(ConfigSnapshot initial);

  CurrentConfig(const CurrentConfig&) = delete;
  CurrentConfig& operator=(const CurrentConfig&) = delete;

  // A new counted reference to the snapshot in force; never empty.
  ConfigSnapshot Acquire() const BRACKWATER_EXCLUDES(mutex_);

  // Puts `next` in force and releases the slot's reference to the previous
  // snapshot, which is freed once no reader holds it any more. Throws
  // std::invalid_argument and keeps the snapshot in force when `next` is empty.
  void Publish(ConfigSnapshot next) BRACKWATER_EXCLUDES(mutex_);

 private:
  mutable Mutex mutex_;
  ConfigSnapshot snapshot_ BRACKWATER_GUARDED_BY(mutex_);  // never empty
};

// The process-wide slot.
CurrentConfig& GlobalConfigSlot();

// GlobalConfigSlot().Acquire().
ConfigSnapshot AcquireConfig();

// GlobalConfigSlot().Publish(snapshot).
void PublishConfig(ConfigSnapshot snapshot);

// A new snapshot of the defaults with Enabled false: what is published when
// the file cannot be loaded at start, and what unload reapplies and publishes.
ConfigSnapshot MakeDisabledConfig();

}  // namespace BrackwaterKit
