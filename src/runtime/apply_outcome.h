// What committed plans did, counted once: how many matched, changed, gave
// values back, or let go of a value changed elsewhere. The spawn hook's apply
// (one plan) and the world reapply (every plan) summarise the same way, and
// the counters for values given back grow in this one place.
//
// Usage:
//   const ReapplyResult result = SummarisePlans(plans);
//   CountGivenBack(result);
#pragma once

#include <cstdint>
#include <span>

#include "runtime/actor_apply_plan.h"

namespace BrackwaterKit {

struct ReapplyResult {
  std::uint32_t matched = 0;            // Ruzadars found: plans built and committed
  std::uint32_t changed = 0;            // plans with at least one write
  std::uint32_t restored = 0;           // plans giving at least one value back
  std::uint32_t externalPreserved = 0;  // plans releasing a value changed elsewhere
};

ReapplyResult SummarisePlans(std::span<const ActorApplyPlan> plans) noexcept;

// Adds the result's `restored` and `externalPreserved` to the process-wide
// counters `restored` and `externalReleases`.
void CountGivenBack(const ReapplyResult& result) noexcept;

}  // namespace BrackwaterKit
