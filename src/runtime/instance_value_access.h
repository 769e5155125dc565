// The seam through which applies read and write an actor's evolution values.
//
// Production goes straight to the guarded raw accessors. Tests can put a
// scripted access in front of them for faults that real memory cannot
// produce on demand: a write whose readback differs, a write that fails once
// and then succeeds, a rollback that fails.
//
// A test replaces it with ScopedInstanceValueAccess (instance_value_access_testing.h).
#pragma once

#include <cstdint>

namespace BrackwaterKit {

class InstanceValueAccess {
 public:
  virtual ~InstanceValueAccess() = default;
  // Same contracts as ReadRawDouble and WriteRawDouble.
  virtual bool Read(const void* object, std::int32_t offset, double* out) noexcept = 0;
  virtual bool Write(void* object, std::int32_t offset, double value) noexcept = 0;
};

// The access in force: the guarded accessors unless a test replaced them.
InstanceValueAccess& CurrentInstanceValueAccess() noexcept;

}  // namespace BrackwaterKit
