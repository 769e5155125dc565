// One Ruzadar followed through successive applies: takeover, update to a new
// configuration, re-baseline after a change while the value is still wanted,
// external release of a value changed behind the plugin's back, and restore
// once the plugin is disabled; with the registry entry, the actor's values,
// the counters and the observed state checked after each step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/actor_apply.h"
#include "runtime_fixture.h"

namespace runtime_testing {
namespace {

using BrackwaterKit::ApplyToActor;
using BrackwaterKit::Config;

class OwnershipOverTimeTest : public RuntimeTest {};

TEST_F(OwnershipOverTimeTest, TakeoverUpdateRebaselineReleaseRestore) {
  AActor* ruzadar = SpawnRuzadar();
  ASSERT_EQ(ReadEvolution(ruzadar), kClassDefaults);

  // Takeover: progress always, chance through its override.
  Config takeover;
  takeover.GrowthMultiplier = 4.0;
  takeover.OverrideSurgeChance = true;
  takeover.SurgeChance = 0.5;
  ASSERT_TRUE(ApplyToActor(ruzadar, takeover, ApplyCounting::kCountAndLog));
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.08, 120.0, 0.5, 40.0}));
  EXPECT_EQ(RegistryRows(), std::vector<RegistryRow>{ExpectedRow(
                                ruzadar, {Owned{true, 0.02, 0.08}, kUnowned, Owned{true, 0.25, 0.5}, kUnowned})});
  EXPECT_EQ(ReadCounters(), (Counters{.matchEvents = 1, .applied = 1}));
  EXPECT_EQ(Observed(), (ObservedValues{true, {0.08, 120.0, 0.5, 40.0}, 0.02}));

  // Update: new values for what is owned, and the interval taken over too;
  // the baselines of owned properties are kept.
  Config update;
  update.GrowthMultiplier = 8.0;
  update.OverrideSurgeChance = true;
  update.SurgeChance = 0.75;
  update.OverrideSurgeCooldown = true;
  update.SurgeCooldownSeconds = 300.0;
  ASSERT_TRUE(ApplyToActor(ruzadar, update, ApplyCounting::kCountAndLog));
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.16, 300.0, 0.75, 40.0}));
  EXPECT_EQ(RegistryRows(),
            std::vector<RegistryRow>{ExpectedRow(
                ruzadar, {Owned{true, 0.02, 0.16}, Owned{true, 120.0, 300.0}, Owned{true, 0.25, 0.75}, kUnowned})});
  EXPECT_EQ(ReadCounters(), (Counters{.matchEvents = 2, .applied = 2}));

  // Re-baseline: the game changes the interval while the plugin still wants
  // it; that value becomes the one to give back, and the configured one is
  // written again.
  sim::SetActorDouble(ruzadar, "EvolveSurgeInterval", 90.0);
  ASSERT_TRUE(ApplyToActor(ruzadar, update, ApplyCounting::kCountAndLog));
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.16, 300.0, 0.75, 40.0}));
  EXPECT_EQ(RegistryRows(),
            std::vector<RegistryRow>{ExpectedRow(
                ruzadar, {Owned{true, 0.02, 0.16}, Owned{true, 90.0, 300.0}, Owned{true, 0.25, 0.75}, kUnowned})});
  EXPECT_EQ(ReadCounters(), (Counters{.matchEvents = 3, .applied = 3}))
      << "a value still wanted is not an external release";

  // External release: the chance is changed behind the plugin's back and the
  // configuration stops wanting it; the plugin lets go without writing.
  sim::SetActorDouble(ruzadar, "EvolveSurgeChance", 0.6);
  Config release = update;
  release.OverrideSurgeChance = false;
  ASSERT_TRUE(ApplyToActor(ruzadar, release, ApplyCounting::kCountAndLog));
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.16, 300.0, 0.6, 40.0}));
  EXPECT_EQ(RegistryRows(), std::vector<RegistryRow>{ExpectedRow(
                                ruzadar, {Owned{true, 0.02, 0.16}, Owned{true, 90.0, 300.0}, kUnowned, kUnowned})});
  EXPECT_EQ(ReadCounters(), (Counters{.matchEvents = 4, .applied = 4, .externalReleases = 1}));

  // Restore: disabled, everything still the plugin's is given back and the
  // entry disappears; the released chance stays as the game set it.
  Config disabled;
  disabled.Enabled = false;
  ASSERT_TRUE(ApplyToActor(ruzadar, disabled, ApplyCounting::kCountAndLog));
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.02, 90.0, 0.6, 40.0}));
  EXPECT_TRUE(RegistryRows().empty());
  EXPECT_EQ(ReadCounters(), (Counters{.matchEvents = 5, .applied = 5, .restored = 1, .externalReleases = 1}));
  EXPECT_EQ(Observed(), (ObservedValues{true, {0.02, 90.0, 0.6, 40.0}, 0.02}));

  // Nothing owned and nothing wanted: the registry stays empty.
  ASSERT_TRUE(ApplyToActor(ruzadar, disabled, ApplyCounting::kCountAndLog));
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.02, 90.0, 0.6, 40.0}));
  EXPECT_TRUE(RegistryRows().empty());
  EXPECT_EQ(ReadCounters(), (Counters{.matchEvents = 6, .applied = 6, .restored = 1, .externalReleases = 1}));
  EXPECT_TRUE(PluginLogPayloads(spdlog::level::err).empty());
}

TEST_F(OwnershipOverTimeTest, ValuesAlreadyInPlaceAreOwnedWithoutAWrite) {
  AActor* ruzadar = SpawnRuzadar();
  sim::SetActorDouble(ruzadar, "EvolveAmountPerSurge", 0.08);
  Config config;
  config.OverrideSurgeCooldown = true;
  config.SurgeCooldownSeconds = 120.0;

  ASSERT_TRUE(ApplyToActor(ruzadar, config, ApplyCounting::kCountAndLog));
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.08, 120.0, 0.25, 40.0}));
  EXPECT_EQ(RegistryRows(), std::vector<RegistryRow>{ExpectedRow(
                                ruzadar, {Owned{true, 0.08, 0.08}, Owned{true, 120.0, 120.0}, kUnowned, kUnowned})});
  EXPECT_EQ(ReadCounters(), (Counters{.matchEvents = 1, .applied = 1}));
}

TEST_F(OwnershipOverTimeTest, UncountedApplyChangesTheActorButNoCounterOrLog) {
  AActor* ruzadar = SpawnRuzadar();
  Config config;
  config.DebugLogging = true;

  ASSERT_TRUE(ApplyToActor(ruzadar, config, ApplyCounting::kUncounted));
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.08, 120.0, 0.25, 40.0}));
  EXPECT_EQ(ReadCounters(), Counters{});
  EXPECT_EQ(Observed(), (ObservedValues{true, {0.08, 120.0, 0.25, 40.0}, 0.02}));
  EXPECT_TRUE(sim::LogLines().empty());
}

TEST_F(OwnershipOverTimeTest, DebugLineOnlyWhenAskedFor) {
  AActor* ruzadar = SpawnRuzadar();
  Config quiet;
  ASSERT_TRUE(ApplyToActor(ruzadar, quiet, ApplyCounting::kCountAndLog));
  EXPECT_TRUE(sim::LogLines().empty());

  Config chatty;
  chatty.DebugLogging = true;
  chatty.GrowthMultiplier = 0.5;
  chatty.OverrideHealingRequirement = true;
  chatty.HealingRequiredPerSurge = 12.5;
  ASSERT_TRUE(ApplyToActor(ruzadar, chatty, ApplyCounting::kCountAndLog));
  EXPECT_EQ(PluginLogPayloads(spdlog::level::info),
            std::vector<std::string>{"Applied exact Ruzadar values: progress=0.01, interval=120, chance=0.25, "
                                     "healing=12.5"});
}

}  // namespace
}  // namespace runtime_testing
