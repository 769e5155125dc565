// Tells, per thread, whether the code running now is the host's or the
// game's (rather than a plugin's), so a benchmark's counting allocator can
// put each allocation on the right side of the host boundary.
//
// Every entry the plugin calls into (resolved functions, the host's utility
// interface, field lookups) and the game's own BeginPlay body opens a scope;
// scopes nest. A caller that hands control back to a plugin from inside a
// scope (a benchmark's outer hook) sets the depth to 0 for that stretch.
//
// Usage:
//   { sim::HostCallScope scope; ...host work... }
//   bool host = sim::HostCallDepth() > 0;
#pragma once

#include <API/ARK/Ark.h>

namespace sim {

// The calling thread's depth of nested host scopes; 0 outside the host.
ARK_API int& HostCallDepth() noexcept;

class HostCallScope {
 public:
  HostCallScope() noexcept : depth_(HostCallDepth()) { ++depth_; }
  ~HostCallScope() { --depth_; }
  HostCallScope(const HostCallScope&) = delete;
  HostCallScope& operator=(const HostCallScope&) = delete;

 private:
  int& depth_;
};

}  // namespace sim
