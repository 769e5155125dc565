/*
 * Tallies plans per category: a plan counts once however many of its four properties carry the
 * flag, and CountGivenBack adds two of the tallies to shared atomic counters.
 */
#include "runtime/apply_outcome.h"

#include "runtime/runtime_counters.h"

namespace BrackwaterKit {

ReapplyResult SummarisePlans(std::span<const ActorApplyPlan> plans) noexcept {
  ReapplyResult result;
  // Every plan passed counts as matched, whatever it resolved.
  result.matched = static_cast<std::uint32_t>(plans.size());
  for (const ActorApplyPlan& plan : plans) {
    result.changed += AnyResolution(plan, &PropertyResolution::needsWrite) ? 1 : 0;
    result.restored += AnyResolution(plan, &PropertyResolution::restore) ? 1 : 0;
    result.externalPreserved += AnyResolution(plan, &PropertyResolution::externalRelease) ? 1 : 0;
  }
  return result;
}

void CountGivenBack(const ReapplyResult& result) noexcept {
  RuntimeCounters& counters = GlobalRuntimeCounters();
  // matched and changed are summarised but not added to counters here.
  counters.restored.fetch_add(result.restored);
  counters.externalReleases.fetch_add(result.externalPreserved);
}

}  // namespace BrackwaterKit
