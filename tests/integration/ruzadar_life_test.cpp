// One Ruzadar's whole life with the real module: spawned and configured,
// reconfigured by a reload, changed behind the plugin's back, and given back
// at unload, with its values and the status line checked at every step.
#include <gtest/gtest.h>

#include "tests/integration/module_fixture.h"

namespace plugintest {
namespace {

TEST_F(ModuleTest, RuzadarFromSpawnThroughReloadAndOutsideChangeToUnload) {
  sim::CreateWorld();
  Start("{}");
  EXPECT_EQ(Status(), StatusLine({}));

  // Spawned: progress scaled by the default growth, the rest left as they are.
  AActor* ruzadar = sim::SpawnActor(sim::Classes().ruzadar);
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.08, 120, 0.25, 40}));
  EXPECT_EQ(Status(), StatusLine({.ownedActors = 1,
                                  .counters = {.matchEvents = 1, .applied = 1},
                                  .applied = AppliedValues{0.02, {0.08, 120, 0.25, 40}}}));

  // Reloaded with more growth and two overrides.
  server_.WriteConfig(R"({"GrowthMultiplier": 10,
                          "Advanced": {"OverrideSurgeChance": true, "SurgeChance": 0.5,
                                       "OverrideSurgeCooldown": true, "SurgeCooldownSeconds": 60}})");
  EXPECT_EQ(Rcon("BrackwaterKit.Reload"),
            "BrackwaterKit reloaded transactionally; matched 1, changed 1, restored 0, external changes preserved 0. " +
                StatusLine({.growth = 10,
                            .ownedActors = 1,
                            .counters = {.matchEvents = 2, .applied = 2, .reloads = 1},
                            .applied = AppliedValues{0.02, {0.2, 60, 0.5, 40}}}));
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.02 * 10, 60, 0.5, 40}));

  // The game changes the chance; the next reload stops overriding it and so
  // lets the outside value stand instead of restoring its own baseline.
  sim::SetActorDouble(ruzadar, sim::content::kEvolveSurgeChance, 0.7);
  server_.WriteConfig(R"({"GrowthMultiplier": 10,
                          "Advanced": {"OverrideSurgeCooldown": true, "SurgeCooldownSeconds": 60}})");
  EXPECT_EQ(Rcon("BrackwaterKit.Reload"),
            "BrackwaterKit reloaded transactionally; matched 1, changed 0, restored 0, external changes preserved 1. " +
                StatusLine({.growth = 10,
                            .ownedActors = 1,
                            .counters = {.matchEvents = 3, .applied = 3, .externalReleases = 1, .reloads = 2},
                            .applied = AppliedValues{0.02, {0.2, 60, 0.7, 40}}}));
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.02 * 10, 60, 0.7, 40}));

  // Unloaded: what the plugin still owns goes back to what the actor had.
  plugin_->Unload();
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.02, 120, 0.7, 40}));
  EXPECT_FALSE(sim::IsCommandRegistered(sim::CommandChannel::kRcon, "BrackwaterKit.Status"));
}

// A Ruzadar put in a cryopod (or hibernated, or uploaded) leaves the world
// with the values the game saves for it: a reload and the unload's give-back
// cannot reach it. When it comes back while the plugin runs, its progress is
// derived from the class default again, so nothing compounds; when it comes
// back after the plugin was removed, it still holds the plugin's values.
TEST_F(ModuleTest, ARuzadarOutsideTheWorldComesBackWithoutCompoundingAndKeepsWhatItWasSavedWith) {
  sim::CreateWorld();
  Start(R"({"GrowthMultiplier": 4})");
  AActor* ruzadar = sim::SpawnActor(sim::Classes().ruzadar);
  const Evolution saved = ReadEvolution(ruzadar);
  ASSERT_EQ(saved, (Evolution{0.08, 120, 0.25, 40}));
  const auto comeBack = [&] {
    using namespace sim::content;
    AActor* back = sim::SpawnActorWithoutBeginPlay(sim::Classes().ruzadar);
    sim::SetActorDouble(back, kEvolveAmountPerSurge, saved[0]);
    sim::SetActorDouble(back, kEvolveSurgeInterval, saved[1]);
    sim::SetActorDouble(back, kEvolveSurgeChance, saved[2]);
    sim::SetActorDouble(back, kEvolveSurgeHealAmount, saved[3]);
    sim::BeginPlay(back);
    return back;
  };
  sim::DestroyActor(ruzadar);

  server_.WriteConfig(R"({"GrowthMultiplier": 4})");
  EXPECT_EQ(Rcon("BrackwaterKit.Reload").rfind("BrackwaterKit reloaded transactionally; matched 0,", 0), 0U);
  AActor* back = comeBack();
  EXPECT_EQ(ReadEvolution(back), saved) << "0.02 x 4, not 0.08 x 4";
  sim::DestroyActor(back);

  plugin_->Unload();
  EXPECT_EQ(ReadEvolution(comeBack()), saved) << "no give-back reached it outside the world";
}

}  // namespace
}  // namespace plugintest
