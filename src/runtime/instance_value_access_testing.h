// Test seam of instance_value_access.h: a scripted access in front of the
// guarded accessors, for faults real memory cannot produce on demand (a
// write whose readback differs, a write that fails once and then succeeds).
// Only tests include this header; in production the guarded accessors are
// always the access in force.
//
// Usage (tests only):
//   ScriptedAccess scripted;            // derives from InstanceValueAccess
//   ScopedInstanceValueAccess use(scripted);
#pragma once

#include "runtime/instance_value_access.h"

namespace BrackwaterKit {

// Replaces the instance value access for its lifetime. Not for use while
// applies run on other threads.
class ScopedInstanceValueAccess {
 public:
  explicit ScopedInstanceValueAccess(InstanceValueAccess& replacement) noexcept;
  ~ScopedInstanceValueAccess();
  ScopedInstanceValueAccess(const ScopedInstanceValueAccess&) = delete;
  ScopedInstanceValueAccess& operator=(const ScopedInstanceValueAccess&) = delete;

 private:
  InstanceValueAccess* previous_;
};

}  // namespace BrackwaterKit
