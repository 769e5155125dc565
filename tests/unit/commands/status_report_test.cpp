// The status line, compared as a whole: what it says right after the start,
// after spawns, while disabled, with unusual numbers (spelled out, as the one
// place that pins the notation), and about actors that died while the plugin
// owned them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "commands/status_report.h"
#include "config/current_config.h"
#include "runtime/ownership_registry.h"
#include "runtime/ownership_registry_testing.h"
#include "tests/support/vocabulary.h"
#include "tests/unit/plugin/plugin_unit_fixture.h"

namespace plugintest {
namespace {

using BrackwaterKit::BuildStatusText;
using testsupport::AppliedValues;
using testsupport::StatusLine;

// Counts the entries the ownership registry stores, dead ones included, read under the registry's
// mutex.
std::size_t RegistryEntries() {
  const BrackwaterKit::MutexLock lock(BrackwaterKit::RegistryMutex);
  return BrackwaterKit::OwnershipRegistryTestAccess::StoredEntries(BrackwaterKit::GlobalOwnershipRegistry()).size();
}

TEST_F(PluginUnitTest, RightAfterTheStartEverythingIsZeroAndValuesAreAwaited) {
  Start("{}");

  // An empty StatusLine spec means every counter is zero and no values have been applied yet.
  EXPECT_EQ(BuildStatusText(), StatusLine({}));
}

TEST_F(PluginUnitTest, AfterSpawnsShowsOwnedRuzadarsCountsAndTheLastValues) {
  sim::CreateWorld();
  Start("{}");
  sim::SpawnActor(sim::Classes().ruzadar);
  sim::SpawnActor(sim::Classes().raptor);
  sim::SpawnActor(sim::Classes().ruzadarChild);
  // Only the two Ruzadars are owned and counted. The raptor and the Ruzadar child are not matched.
  sim::SpawnActor(sim::Classes().ruzadar);

  EXPECT_EQ(BuildStatusText(), StatusLine({.ownedActors = 2,
                                           .counters = {.matchEvents = 2, .applied = 2},
                                           .applied = AppliedValues{0.02, {0.08, 120, 0.25, 40}}}));
}

TEST_F(PluginUnitTest, DisabledStillShowsTheValuesLastApplied) {
  sim::CreateWorld();
  Start("{}");
  sim::SpawnActor(sim::Classes().ruzadar);

  // Publishing a disabled configuration directly does not give the values back, so the Ruzadar
  // stays owned and the last values are still shown.
  BrackwaterKit::PublishConfig(BrackwaterKit::MakeDisabledConfig());

  EXPECT_EQ(BuildStatusText(), StatusLine({.enabled = false,
                                           .ownedActors = 1,
                                           .counters = {.matchEvents = 1, .applied = 1},
                                           .applied = AppliedValues{0.02, {0.08, 120, 0.25, 40}}}));
}

struct NumberCase {
  const char* name;
  // The file text the plugin starts with.
  const char* config;
  // The whole status line expected after one Ruzadar spawns.
  const char* status;
};

void PrintTo(const NumberCase& value, std::ostream* out) {
  *out << value.name;
}

class StatusNumbersTest : public PluginUnitTest, public testing::WithParamInterface<NumberCase> {};

TEST_P(StatusNumbersTest, AreWrittenInGeneralNotationWithSixDigits) {
  sim::CreateWorld();
  Start(GetParam().config);
  // One Ruzadar is spawned so that applied values appear in the line.
  sim::SpawnActor(sim::Classes().ruzadar);

  EXPECT_EQ(BuildStatusText(), GetParam().status);
}

// Effective progress is the vanilla 0.02 times the growth. A growth of 0.5 gives 0.01, 40 gives
// 0.8, and with no growth set the default of 4 gives 0.08. A healing of 1000000000 is written as
// 1e+09 in general notation.
INSTANTIATE_TEST_SUITE_P(
    Numbers, StatusNumbersTest,
    testing::Values(NumberCase{"HalfGrowth", R"({"GrowthMultiplier": 0.5})",
                               "BrackwaterKit: enabled, growth=0.5x, owned-actors=1, match-events=1, "
                               "applied=1, restored=0, external-releases=0, failures=0, reloads=0, "
                               "vanilla-progress=0.02, effective-progress=0.01, interval=120, chance=0.25, "
                               "healing=40"},
                    NumberCase{"FortyfoldGrowth", R"({"GrowthMultiplier": 40})",
                               "BrackwaterKit: enabled, growth=40x, owned-actors=1, match-events=1, "
                               "applied=1, restored=0, external-releases=0, failures=0, reloads=0, "
                               "vanilla-progress=0.02, effective-progress=0.8, interval=120, chance=0.25, "
                               "healing=40"},
                    NumberCase{"BillionHealing",
                               R"({"Advanced": {"OverrideHealingRequirement": true,
                                    "HealingRequiredPerSurge": 1000000000,
                                    "OverrideSurgeCooldown": true,
                                    "SurgeCooldownSeconds": 86400,
                                    "OverrideSurgeChance": true, "SurgeChance": 0.333}})",
                               "BrackwaterKit: enabled, growth=4x, owned-actors=1, match-events=1, "
                               "applied=1, restored=0, external-releases=0, failures=0, reloads=0, "
                               "vanilla-progress=0.02, effective-progress=0.08, interval=86400, "
                               "chance=0.333, healing=1e+09"}),
    [](const testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

TEST_F(PluginUnitTest, ADestroyedOwnedActorIsNeitherCountedNorKept) {
  sim::CreateWorld();
  Start("{}");
  AActor* doomed = sim::SpawnActor(sim::Classes().ruzadar);
  sim::SpawnActor(sim::Classes().ruzadar);
  // Destroying one owned Ruzadar leaves its entry in the registry, as the assertion shows.
  sim::DestroyActor(doomed);
  ASSERT_EQ(RegistryEntries(), 2U);

  // Building the status line counts only the living Ruzadar and drops the dead entry, which leaves
  // one.
  EXPECT_EQ(BuildStatusText(), StatusLine({.ownedActors = 1,
                                           .counters = {.matchEvents = 2, .applied = 2},
                                           .applied = AppliedValues{0.02, {0.08, 120, 0.25, 40}}}));
  EXPECT_EQ(RegistryEntries(), 1U);
}

}  // namespace
}  // namespace plugintest
