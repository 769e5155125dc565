// The six counters as the plugin linked into the test process holds them,
// for unit tests; integration and end-to-end tests read them off the status
// line instead.
//
// Usage:
//   EXPECT_EQ(ReadCounters(), (Counters{.matchEvents = 1, .applied = 1}));
#pragma once

#include "runtime/runtime_counters.h"
#include "tests/support/vocabulary.h"

namespace testsupport {

inline Counters ReadCounters() {
  const BrackwaterKit::RuntimeCounters& c = BrackwaterKit::GlobalRuntimeCounters();
  return {c.matchEvents.load(),      c.applied.load(),  c.restored.load(),
          c.externalReleases.load(), c.failures.load(), c.reloads.load()};
}

}  // namespace testsupport
