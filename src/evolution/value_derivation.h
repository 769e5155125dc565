// Pure arithmetic that turns the configuration into the values the four
// evolution properties should hold, and decides per property whether to
// write, keep, give back (restore) or let go (external release).
//
// Nothing here reads or writes memory. Failures are std::invalid_argument.
//
// Usage:
//   DesiredValues desired = DeriveDesiredValues(config, table.progress.classDefault);
//   PropertyResolution r = ResolveOwnedValue(current, desired.progress, previous);
//   if (r.needsWrite) { /* write r.value */ }
#pragma once

#include <optional>

#include "config/config.h"
#include "evolution/evolution_values.h"

namespace BrackwaterKit {

// What the plugin remembers about one property of one actor.
struct PropertyOwnership {
  bool owned = false;     // the plugin wrote it and must give it back
  double baseline = 0.0;  // what the actor held before the plugin took over
  double written = 0.0;   // what the plugin last wrote
};

// The decision for one property.
struct PropertyResolution {
  bool needsWrite = false;       // `value` must be written to the actor
  double value = 0.0;            // what the property holds after the commit
  bool restore = false;          // given back: `value` is the old baseline
  bool externalRelease = false;  // let go unwritten: someone else changed it
  bool owned = false;            // the new ownership record ...
  double baseline = 0.0;
  double written = 0.0;
};

// |a - b| <= 1e-10 * max(1, |a|, |b|): the one test of "unchanged", used for
// decisions and for accepting a readback.
bool NearlyEqual(double a, double b) noexcept;

// All absent when disabled. Otherwise progress = classDefaultProgress *
// GrowthMultiplier clamped to 0..1, and each override's value when it is on.
// Throws std::invalid_argument "Progress inputs must be finite and
// non-negative" (checked only when enabled, before the overrides).
DesiredValues DeriveDesiredValues(const Config& config, double classDefaultProgress);

// Throws std::invalid_argument "Owned value inputs must be finite" when
// `current` or a present `desired` is not finite.
PropertyResolution ResolveOwnedValue(double current, std::optional<double> desired, const PropertyOwnership& previous);

}  // namespace BrackwaterKit
