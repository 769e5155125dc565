/*
 * Routes each read and write of an actor's values through one pointer that defaults to an object
 * forwarding to the guarded raw accessors. A scoped object swaps that pointer for its lifetime and
 * then puts back whatever was in force before.
 */
#include "runtime/instance_value_access.h"

#include "evolution/raw_memory.h"
#include "runtime/instance_value_access_testing.h"

namespace BrackwaterKit {
namespace {

class GuardedInstanceValueAccess final : public InstanceValueAccess {
 public:
  bool Read(const void* object, std::int32_t offset, double* out) noexcept override {
    return ReadRawDouble(object, offset, out);
  }
  bool Write(void* object, std::int32_t offset, double value) noexcept override {
    return WriteRawDouble(object, offset, value);
  }
};

GuardedInstanceValueAccess guardedAccess;
InstanceValueAccess* currentAccess = &guardedAccess;

}  // namespace

InstanceValueAccess& CurrentInstanceValueAccess() noexcept {
  return *currentAccess;
}

// Saving the previous access lets scopes nest: each destructor restores exactly the access its own
// constructor replaced.
ScopedInstanceValueAccess::ScopedInstanceValueAccess(InstanceValueAccess& replacement) noexcept
    : previous_(currentAccess) {
  currentAccess = &replacement;
}

ScopedInstanceValueAccess::~ScopedInstanceValueAccess() {
  currentAccess = previous_;
}

}  // namespace BrackwaterKit
