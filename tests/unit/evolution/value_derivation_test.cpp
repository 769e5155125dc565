// The arithmetic that decides what each evolution property should hold:
// desired values from the configuration, the per-property resolution against
// what the plugin owns, and the one tolerance that decides "unchanged".
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>

#include "config/config.h"
#include "evolution/value_derivation.h"

namespace BrackwaterKit {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

// Every field of a resolution, in declaration order, so a mismatch prints
// the whole decision.
using ResolutionFields = std::tuple<bool, double, bool, bool, bool, double, double>;

ResolutionFields Fields(const PropertyResolution& r) {
  return {r.needsWrite, r.value, r.restore, r.externalRelease, r.owned, r.baseline, r.written};
}

struct Decision {
  bool needsWrite;
  double value;
  bool restore;
  bool externalRelease;
  bool owned;
  double baseline;
  double written;
};

ResolutionFields Fields(const Decision& d) {
  return {d.needsWrite, d.value, d.restore, d.externalRelease, d.owned, d.baseline, d.written};
}

// ---- ResolveOwnedValue: the decision table -----------------------------------

struct ResolutionCase {
  const char* label;
  double current;
  std::optional<double> desired;
  PropertyOwnership previous;
  Decision expected;
};

void PrintTo(const ResolutionCase& row, std::ostream* out) {
  *out << row.label;
}

constexpr PropertyOwnership kNotOwned{};

const ResolutionCase kResolutionCases[] = {
    // Desired present, not owned before: take over, current is the baseline.
    {"TakeOverWritesAndRemembersCurrent", 0.25, 0.5, kNotOwned, {true, 0.5, false, false, true, 0.25, 0.5}},
    // A leftover record that is not owned carries no baseline, even when the
    // actor happens to hold its `written` value.
    {"TakeOverIgnoresUnownedLeftovers", 0.25, 0.5, {false, 9.0, 0.25}, {true, 0.5, false, false, true, 0.25, 0.5}},
    {"TakeOverWithoutWriteWhenAlreadyDesired", 0.25, 0.25, kNotOwned, {false, 0.25, false, false, true, 0.25, 0.25}},
    // Desired present, owned, actor still holds what was written: baseline kept.
    {"KeepOwnedKeepsBaseline", 0.5, 0.75, {true, 0.25, 0.5}, {true, 0.75, false, false, true, 0.25, 0.75}},
    {"KeepOwnedUnchangedNeedsNoWrite", 0.5, 0.5, {true, 0.25, 0.5}, {false, 0.5, false, false, true, 0.25, 0.5}},
    // Desired present, owned, but someone else changed the value meanwhile:
    // that value becomes the new baseline.
    {"KeepOwnedAfterExternalChangeRebaselines", 0.9, 0.5, {true, 0.25, 0.5}, {true, 0.5, false, false, true, 0.9, 0.5}},
    // Desired absent, owned, actor still holds what was written: give back.
    {"RestoreWritesBaseline", 0.5, std::nullopt, {true, 0.25, 0.5}, {true, 0.25, true, false, false, 0.0, 0.0}},
    {"RestoreWithoutWriteWhenBaselineIsCurrent",
     0.25,
     std::nullopt,
     {true, 0.25 + 5e-11, 0.25},
     {false, 0.25 + 5e-11, true, false, false, 0.0, 0.0}},
    // Desired absent, owned, changed by someone else: let go untouched.
    {"ExternalChangeIsReleasedUnwritten",
     0.9,
     std::nullopt,
     {true, 0.25, 0.5},
     {false, 0.9, false, true, false, 0.0, 0.0}},
    // Desired absent, never owned: nothing happens.
    {"UnownedAndUndesiredIsLeftAlone",
     0.9,
     std::nullopt,
     {false, 0.25, 0.9},
     {false, 0.9, false, false, false, 0.0, 0.0}},
};

class ResolutionTableTest : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(ResolutionTableTest, DecidesWriteValueFlagsAndNewOwnership) {
  const ResolutionCase& row = GetParam();
  EXPECT_EQ(Fields(ResolveOwnedValue(row.current, row.desired, row.previous)), Fields(row.expected));
}

INSTANTIATE_TEST_SUITE_P(Decisions, ResolutionTableTest, ::testing::ValuesIn(kResolutionCases),
                         [](const ::testing::TestParamInfo<ResolutionCase>& info) { return info.param.label; });

// ---- The tolerance edge ------------------------------------------------------

// Below magnitude 1 the tolerance is 1e-10 absolute; above it, 1e-10 of the
// larger magnitude.
struct ToleranceCase {
  const char* label;
  double written;
  double current;
  bool unchanged;
};

void PrintTo(const ToleranceCase& row, std::ostream* out) {
  *out << row.label;
}

const ToleranceCase kToleranceCases[] = {
    {"SmallJustInside", 1e-3, 1e-3 + 0.99e-10, true},      {"SmallJustOutside", 1e-3, 1e-3 + 1.01e-10, false},
    {"SmallBelowJustInside", 1e-3, 1e-3 - 0.99e-10, true}, {"SmallBelowJustOutside", 1e-3, 1e-3 - 1.01e-10, false},
    {"LargeJustInside", 1e6, 1e6 + 0.99e-4, true},         {"LargeJustOutside", 1e6, 1e6 + 1.01e-4, false},
    {"LargeBelowJustInside", 1e6, 1e6 - 0.99e-4, true},    {"LargeBelowJustOutside", 1e6, 1e6 - 1.01e-4, false},
};

class ToleranceEdgeTest : public ::testing::TestWithParam<ToleranceCase> {};

TEST_P(ToleranceEdgeTest, DecidesUnchangedForComparisonWriteAndOwnership) {
  const ToleranceCase& row = GetParam();
  EXPECT_EQ(NearlyEqual(row.written, row.current), row.unchanged);
  EXPECT_EQ(NearlyEqual(row.current, row.written), row.unchanged);

  // Desired equal to the current value within the tolerance: no write.
  EXPECT_EQ(ResolveOwnedValue(row.current, row.written, kNotOwned).needsWrite, !row.unchanged);

  // Owned, still desired: the baseline survives only an unchanged value.
  const PropertyOwnership owned{true, 7.0, row.written};
  EXPECT_EQ(ResolveOwnedValue(row.current, row.written, owned).baseline, row.unchanged ? 7.0 : row.current);

  // Owned, no longer desired: restored when unchanged, released otherwise.
  const PropertyResolution giveBack = ResolveOwnedValue(row.current, std::nullopt, owned);
  EXPECT_EQ(giveBack.restore, row.unchanged);
  EXPECT_EQ(giveBack.externalRelease, !row.unchanged);
}

INSTANTIATE_TEST_SUITE_P(Edges, ToleranceEdgeTest, ::testing::ValuesIn(kToleranceCases),
                         [](const ::testing::TestParamInfo<ToleranceCase>& info) { return info.param.label; });

// ---- ResolveOwnedValue: refused inputs -----------------------------------------

TEST(ResolveOwnedValueTest, NonFiniteCurrentOrDesiredIsRefused) {
  const PropertyOwnership owned{true, 0.25, 0.5};
  const struct {
    double current;
    std::optional<double> desired;
  } cases[] = {
      {kNaN, std::nullopt}, {kInfinity, 0.5}, {-kInfinity, std::nullopt},
      {0.5, kNaN},          {0.5, kInfinity}, {0.5, -kInfinity},
  };
  for (const auto& input : cases) {
    SCOPED_TRACE(::testing::Message() << "current " << input.current << ", desired "
                                      << (input.desired ? std::to_string(*input.desired) : "absent"));
    for (const PropertyOwnership& previous : {kNotOwned, owned}) {
      try {
        ResolveOwnedValue(input.current, input.desired, previous);
        ADD_FAILURE() << "accepted a non-finite input";
      } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()), "Owned value inputs must be finite");
      }
    }
  }
}

// ---- DeriveDesiredValues -------------------------------------------------------

Config EnabledConfig(double growthMultiplier) {
  Config config;
  config.Enabled = true;
  config.GrowthMultiplier = growthMultiplier;
  return config;
}

struct ProgressCase {
  double classDefault;
  double growthMultiplier;
  double progress;
};

TEST(DeriveDesiredValuesTest, ProgressIsDefaultTimesMultiplierClampedToOne) {
  const ProgressCase cases[] = {
      {0.05, 40.0, 1.0},               // 2.0 is clamped
      {0.025, 40.0, 1.0},              // exactly 1.0
      {0.3, 3.0, 0.8999999999999999},  // one multiplication, not rounded further
      {0.02, 4.0, 0.08},
      {0.0, 40.0, 0.0},
  };
  for (const ProgressCase& input : cases) {
    const DesiredValues desired = DeriveDesiredValues(EnabledConfig(input.growthMultiplier), input.classDefault);
    ASSERT_TRUE(desired.progress.has_value());
    EXPECT_EQ(*desired.progress, input.progress) << input.classDefault << " x " << input.growthMultiplier;
  }
}

TEST(DeriveDesiredValuesTest, MultiplierOneKeepsTheClassDefaultBitForBit) {
  for (const double classDefault : {0.02, 1e-9, 0.1, 0.7777777777777777, 1.0}) {
    const DesiredValues desired = DeriveDesiredValues(EnabledConfig(1.0), classDefault);
    ASSERT_TRUE(desired.progress.has_value());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*desired.progress), std::bit_cast<std::uint64_t>(classDefault))
        << classDefault;
  }
}

TEST(DeriveDesiredValuesTest, EachOverrideFeedsOnlyItsOwnSlot) {
  struct OverrideCase {
    bool cooldown;
    bool chance;
    bool healing;
    DesiredValues expected;
  };
  const OverrideCase cases[] = {
      {false, false, false, {0.08, std::nullopt, std::nullopt, std::nullopt}},
      {true, false, false, {0.08, 321.5, std::nullopt, std::nullopt}},
      {false, true, false, {0.08, std::nullopt, 0.125, std::nullopt}},
      {false, false, true, {0.08, std::nullopt, std::nullopt, 77.0}},
      {true, true, true, {0.08, 321.5, 0.125, 77.0}},
  };
  for (const OverrideCase& input : cases) {
    Config config = EnabledConfig(4.0);
    config.OverrideSurgeCooldown = input.cooldown;
    config.SurgeCooldownSeconds = 321.5;
    config.OverrideSurgeChance = input.chance;
    config.SurgeChance = 0.125;
    config.OverrideHealingRequirement = input.healing;
    config.HealingRequiredPerSurge = 77.0;
    EXPECT_EQ(DeriveDesiredValues(config, 0.02), input.expected)
        << "cooldown " << input.cooldown << ", chance " << input.chance << ", healing " << input.healing;
  }
}

Config EverythingOverridden(double growthMultiplier) {
  Config config = EnabledConfig(growthMultiplier);
  config.OverrideSurgeCooldown = true;
  config.OverrideSurgeChance = true;
  config.OverrideHealingRequirement = true;
  return config;
}

TEST(DeriveDesiredValuesTest, DisabledControlsNothingAndChecksNothing) {
  Config config = EverythingOverridden(kNaN);
  config.Enabled = false;
  const DesiredValues nothing{};

  EXPECT_EQ(DeriveDesiredValues(config, 0.02), nothing);
  EXPECT_EQ(DeriveDesiredValues(config, -kInfinity), nothing);
}

// Bad progress inputs are refused before any override is looked at, even
// when the overrides hold values no property could take.
TEST(DeriveDesiredValuesTest, BadProgressInputsAreRefusedBeforeTheOverrides) {
  const struct {
    double classDefault;
    double growthMultiplier;
  } cases[] = {
      {kNaN, 4.0},       {kInfinity, 4.0},   {-kInfinity, 4.0}, {-1e-300, 4.0}, {0.02, kNaN},
      {0.02, kInfinity}, {0.02, -kInfinity}, {0.02, 0.0},       {0.02, -0.0},   {0.02, -1.0},
  };
  for (const auto& input : cases) {
    SCOPED_TRACE(::testing::Message() << input.classDefault << " x " << input.growthMultiplier);
    Config config = EverythingOverridden(input.growthMultiplier);
    config.SurgeCooldownSeconds = kNaN;
    config.SurgeChance = kInfinity;
    config.HealingRequiredPerSurge = -kInfinity;
    try {
      DeriveDesiredValues(config, input.classDefault);
      ADD_FAILURE() << "accepted bad progress inputs";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(std::string(error.what()), "Progress inputs must be finite and non-negative");
    }
  }
}

}  // namespace
}  // namespace BrackwaterKit
