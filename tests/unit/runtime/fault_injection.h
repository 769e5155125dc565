// Fails the k-th operation of an apply, whatever it is: every read and write
// of an actor's evolution values (through the plugin's instance value access)
// and every registry update (through the registry's update-fault seam) is
// numbered from 1 as it happens, and the operations at the armed positions
// fail. Unarmed, it only numbers and records them, which tells a sweep how
// many positions a plan has.
//
// Usage:
//   FaultInjector injector;                         // installs both seams
//   injector.Arm({{3, Fault::kFails}});             // the third operation
//   RunTheApply();
//   injector.Injected();                            // what failed, and where
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "evolution/raw_memory.h"
#include "operation_fault.h"
#include "runtime/instance_value_access.h"
#include "runtime/instance_value_access_testing.h"
#include "runtime/ownership_registry.h"
#include "runtime/ownership_registry_testing.h"

namespace runtime_testing {

enum class Operation { kRead, kWrite, kRegistryUpdate };

// One armed fault: the 1-based position of the operation, and how it fails.
struct ArmedFault {
  std::size_t position = 0;
  Fault fault = Fault::kFails;
};

// One operation as it happened.
struct Step {
  std::size_t position = 0;  // from 1
  Operation operation = Operation::kRead;
  const void* actor = nullptr;
  std::int32_t offset = 0;  // reads and writes only
  Fault fault = Fault::kNone;
};

inline std::ostream& operator<<(std::ostream& out, const Step& step) {
  static constexpr const char* kNames[] = {"read", "write", "registry update"};
  static constexpr const char* kFaults[] = {"", " (fails)", " (stores other)"};
  out << "#" << step.position << " " << kNames[static_cast<int>(step.operation)] << " of " << step.actor;
  if (step.operation != Operation::kRegistryUpdate) {
    out << " +" << step.offset;
  }
  return out << kFaults[static_cast<int>(step.fault)];
}

class FaultInjector final : public BrackwaterKit::InstanceValueAccess {
 public:
  FaultInjector() : use_(*this) {
    current_ = this;
    BrackwaterKit::FailRegistryUpdatesWhen(&RegistryUpdate);
  }
  ~FaultInjector() override {
    BrackwaterKit::FailRegistryUpdatesWhen(nullptr);
    current_ = nullptr;
  }
  FaultInjector(const FaultInjector&) = delete;
  FaultInjector& operator=(const FaultInjector&) = delete;

  // Starts numbering afresh; the given positions will fail.
  void Arm(std::vector<ArmedFault> faults) {
    armed_ = std::move(faults);
    steps_.clear();
  }

  const std::vector<Step>& Steps() const { return steps_; }

  std::vector<Step> Injected() const {
    std::vector<Step> injected;
    for (const Step& step : steps_) {
      if (step.fault != Fault::kNone) {
        injected.push_back(step);
      }
    }
    return injected;
  }

  bool Read(const void* object, std::int32_t offset, double* out) noexcept override {
    if (Next({0, Operation::kRead, object, offset}) != Fault::kNone) {
      return false;
    }
    return BrackwaterKit::ReadRawDouble(object, offset, out);
  }

  bool Write(void* object, std::int32_t offset, double value) noexcept override {
    return WriteWith(Next({0, Operation::kWrite, object, offset}), object, offset, value);
  }

 private:
  static bool RegistryUpdate(const AActor* actor) noexcept {
    return current_->Next({0, Operation::kRegistryUpdate, actor, 0}) != Fault::kNone;
  }

  Fault Next(Step step) noexcept {
    step.position = steps_.size() + 1;
    for (const ArmedFault& armed : armed_) {
      if (armed.position == step.position) {
        step.fault = armed.fault;
      }
    }
    steps_.push_back(step);
    return step.fault;
  }

  inline static FaultInjector* current_ = nullptr;
  BrackwaterKit::ScopedInstanceValueAccess use_;
  std::vector<ArmedFault> armed_;
  std::vector<Step> steps_;
};

}  // namespace runtime_testing
