#include "sim/engine/host_call_scope.h"

namespace sim {

// Holds the per-thread depth that HostCallScope changes through the returned reference; each
// thread's counter starts at zero.
int& HostCallDepth() noexcept {
  thread_local int depth = 0;
  return depth;
}

}  // namespace sim
