#include "evolution/value_derivation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace BrackwaterKit {

bool NearlyEqual(double a, double b) noexcept {
  const double scale = (std::max)(1.0, (std::max)(std::fabs(a), std::fabs(b)));
  return std::fabs(a - b) <= 1e-10 * scale;
}

DesiredValues DeriveDesiredValues(const Config& config, double classDefaultProgress) {
  DesiredValues desired{};
  if (!config.Enabled) {
    return desired;
  }
  if (!std::isfinite(classDefaultProgress) || classDefaultProgress < 0.0 || !std::isfinite(config.GrowthMultiplier) ||
      !(config.GrowthMultiplier > 0.0)) {
    throw std::invalid_argument("Progress inputs must be finite and non-negative");
  }
  const double product = classDefaultProgress * config.GrowthMultiplier;
  desired.progress = product > 1.0 ? 1.0 : (product < 0.0 ? 0.0 : product);
  if (config.OverrideSurgeCooldown) {
    desired.interval = config.SurgeCooldownSeconds;
  }
  if (config.OverrideSurgeChance) {
    desired.chance = config.SurgeChance;
  }
  if (config.OverrideHealingRequirement) {
    desired.healing = config.HealingRequiredPerSurge;
  }
  return desired;
}

PropertyResolution ResolveOwnedValue(double current, std::optional<double> desired, const PropertyOwnership& previous) {
  if (!std::isfinite(current) || (desired.has_value() && !std::isfinite(*desired))) {
    throw std::invalid_argument("Owned value inputs must be finite");
  }
  PropertyResolution resolution;
  resolution.value = current;

  if (desired.has_value()) {
    resolution.value = *desired;
    resolution.owned = true;
    resolution.written = *desired;
    resolution.needsWrite = !NearlyEqual(*desired, current);
    // Keep the original baseline only while the actor still holds what we
    // wrote; a value changed behind our back becomes the new baseline.
    const bool stillOurs = previous.owned && NearlyEqual(current, previous.written);
    resolution.baseline = stillOurs ? previous.baseline : current;
    return resolution;
  }

  if (previous.owned) {
    if (NearlyEqual(current, previous.written)) {
      resolution.value = previous.baseline;
      resolution.restore = true;
      resolution.needsWrite = !NearlyEqual(previous.baseline, current);
    } else {
      resolution.externalRelease = true;
    }
  }
  return resolution;
}

}  // namespace BrackwaterKit
