// A scripted stand-in for the plugin's instance value access, for faults that
// real memory cannot produce on demand: a write that stores something else
// (so its readback differs), a write that fails, each scripted per actor and
// offset and consumed one per write. Unscripted writes and every read go to
// real memory through the guarded accessors. Every write is recorded, so a
// test can assert which values were written, where, and in what order.
//
// Usage:
//   ScriptedValueAccess scripted;
//   scripted.ScriptWrites(actor, offsets[2], {Fault::kStoresOther});
//   BrackwaterKit::ScopedInstanceValueAccess use(scripted);
//   ... scripted.Writes() ...
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include "evolution/raw_memory.h"
#include "operation_fault.h"
#include "runtime/instance_value_access.h"
#include "runtime/instance_value_access_testing.h"

namespace runtime_testing {

struct WriteCall {
  const void* object = nullptr;
  std::int32_t offset = 0;
  double value = 0.0;  // the value asked for
  bool operator==(const WriteCall&) const = default;
};

inline void PrintTo(const WriteCall& call, std::ostream* out) {
  *out << "{" << call.object << " +" << call.offset << " := " << call.value << "}";
}

class ScriptedValueAccess final : public BrackwaterKit::InstanceValueAccess {
 public:
  // The next writes to `object` at `offset` behave as `faults` says, one per
  // write; after them writes are real again.
  void ScriptWrites(const void* object, std::int32_t offset, std::vector<Fault> faults) {
    auto& queue = scripts_[{object, offset}];
    queue.insert(queue.end(), faults.begin(), faults.end());
  }

  const std::vector<WriteCall>& Writes() const { return writes_; }

  bool Read(const void* object, std::int32_t offset, double* out) noexcept override {
    return BrackwaterKit::ReadRawDouble(object, offset, out);
  }

  bool Write(void* object, std::int32_t offset, double value) noexcept override {
    writes_.push_back({object, offset, value});
    Fault fault = Fault::kNone;
    auto script = scripts_.find({object, offset});
    if (script != scripts_.end() && !script->second.empty()) {
      fault = script->second.front();
      script->second.pop_front();
    }
    return WriteWith(fault, object, offset, value);
  }

 private:
  std::map<std::pair<const void*, std::int32_t>, std::deque<Fault>> scripts_;
  std::vector<WriteCall> writes_;
};

}  // namespace runtime_testing
