// The status line, compared as a whole: what it says right after the start,
// after spawns, while disabled, with unusual numbers, and about actors that
// died while the plugin owned them.
#include <gtest/gtest.h>

#include <mutex>
#include <ostream>
#include <string>

#include "commands/status_report.h"
#include "config/current_config.h"
#include "runtime/ownership_registry.h"
#include "tests/unit/plugin/plugin_unit_fixture.h"

namespace {

using BrackwaterKit::BuildStatusText;
using plugintest::PluginUnitTest;

std::size_t RegistryEntries() {
  const std::lock_guard lock(BrackwaterKit::RegistryMutex);
  return BrackwaterKit::GlobalOwnershipRegistry().StoredEntries().size();
}

TEST_F(PluginUnitTest, RightAfterTheStartEverythingIsZeroAndValuesAreAwaited) {
  Start("{}");

  EXPECT_EQ(BuildStatusText(),
            "BrackwaterKit: enabled, growth=4x, owned-actors=0, match-events=0, applied=0, "
            "restored=0, external-releases=0, failures=0, reloads=0, "
            "runtime-values=waiting-for-first-exact-Ruzadar");
}

TEST_F(PluginUnitTest, AfterSpawnsShowsOwnedRuzadarsCountsAndTheLastValues) {
  sim::CreateWorld();
  Start("{}");
  sim::SpawnActor(sim::Classes().ruzadar);
  sim::SpawnActor(sim::Classes().raptor);
  sim::SpawnActor(sim::Classes().ruzadarChild);
  sim::SpawnActor(sim::Classes().ruzadar);

  EXPECT_EQ(BuildStatusText(),
            "BrackwaterKit: enabled, growth=4x, owned-actors=2, match-events=2, applied=2, "
            "restored=0, external-releases=0, failures=0, reloads=0, vanilla-progress=0.02, "
            "effective-progress=0.08, interval=120, chance=0.25, healing=40");
}

TEST_F(PluginUnitTest, DisabledStillShowsTheValuesLastApplied) {
  sim::CreateWorld();
  Start("{}");
  sim::SpawnActor(sim::Classes().ruzadar);

  BrackwaterKit::PublishConfig(BrackwaterKit::MakeDisabledConfig());

  EXPECT_EQ(BuildStatusText(),
            "BrackwaterKit: disabled, growth=4x, owned-actors=1, match-events=1, applied=1, "
            "restored=0, external-releases=0, failures=0, reloads=0, vanilla-progress=0.02, "
            "effective-progress=0.08, interval=120, chance=0.25, healing=40");
}

struct NumberCase {
  const char* name;
  const char* config;
  const char* status;
};

void PrintTo(const NumberCase& value, std::ostream* out) {
  *out << value.name;
}

class StatusNumbersTest : public PluginUnitTest, public testing::WithParamInterface<NumberCase> {};

TEST_P(StatusNumbersTest, AreWrittenInGeneralNotationWithSixDigits) {
  sim::CreateWorld();
  Start(GetParam().config);
  sim::SpawnActor(sim::Classes().ruzadar);

  EXPECT_EQ(BuildStatusText(), GetParam().status);
}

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
  sim::DestroyActor(doomed);
  ASSERT_EQ(RegistryEntries(), 2U);

  EXPECT_EQ(BuildStatusText(),
            "BrackwaterKit: enabled, growth=4x, owned-actors=1, match-events=2, applied=2, "
            "restored=0, external-releases=0, failures=0, reloads=0, vanilla-progress=0.02, "
            "effective-progress=0.08, interval=120, chance=0.25, healing=40");
  EXPECT_EQ(RegistryEntries(), 1U);
}

}  // namespace
