// How the runtime tests' stand-ins for the plugin's seams make one operation
// go wrong, and a write as each way makes it. Shared by the scripted value
// access (scripted_value_access.h) and the fault injector (fault_injection.h).
#pragma once

#include <cstdint>

#include "evolution/raw_memory.h"

namespace runtime_testing {

enum class Fault {
  kNone,
  kFails,        // a read or write returns false and touches nothing; a registry update throws
  kStoresOther,  // a write stores value + 0.5 and returns true, so its readback differs
};

// The write of `value` at `object` + `offset` as `fault` makes it, through the
// guarded accessor.
inline bool WriteWith(Fault fault, void* object, std::int32_t offset, double value) noexcept {
  switch (fault) {
    case Fault::kFails:
      return false;
    case Fault::kStoresOther:
      return BrackwaterKit::WriteRawDouble(object, offset, value + 0.5);
    case Fault::kNone:
      break;
  }
  return BrackwaterKit::WriteRawDouble(object, offset, value);
}

}  // namespace runtime_testing
