/*
 * Keeps the process-wide counters in a function-local static, built on first call.
 */
#include "runtime/runtime_counters.h"

namespace BrackwaterKit {

RuntimeCounters& GlobalRuntimeCounters() {
  static RuntimeCounters counters;
  return counters;
}

}  // namespace BrackwaterKit
