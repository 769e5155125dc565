// ReapplyToWorld when it succeeds: no world, an empty world, only exact
// Ruzadars touched, a configuration already in force, and the unload-like
// reapply of a disabled configuration that gives every owned value back.
// It never counts: the runtime counters stay at zero throughout.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/current_config.h"
#include "runtime/actor_apply.h"
#include "runtime/world_reapply.h"
#include "runtime_fixture.h"

namespace runtime_testing {
namespace {

using BrackwaterKit::Config;
using BrackwaterKit::ConfigSnapshot;
using BrackwaterKit::ReapplyResult;
using BrackwaterKit::ReapplyToWorld;

// The text under which the simulation counts resolved engine calls; `ResolvedCallCount` looks
// calls up by exactly this string, so it must match the name the runtime resolves.
constexpr const char* kDinoStaticClass = "APrimalDinoCharacter.GetPrivateStaticClass()";
constexpr const char* kGetAllActorsOfClass =
    "UGameplayStatics.GetAllActorsOfClass(UObject*,TSubclassOf<AActor>,"
    "TArray<AActor*,TSizedDefaultAllocator<32>>&)";

// Only the four counters of a `ReapplyResult`, so one `EXPECT_EQ` can compare a whole outcome and
// print it readably when it fails.
struct Result {
  std::uint32_t matched, changed, restored, externalPreserved;
  bool operator==(const Result&) const = default;
};

Result Of(const ReapplyResult& result) {
  return {result.matched, result.changed, result.restored, result.externalPreserved};
}

void PrintTo(const Result& r, std::ostream* out) {
  *out << "{matched=" << r.matched << ", changed=" << r.changed << ", restored=" << r.restored
       << ", externalPreserved=" << r.externalPreserved << "}";
}

// Progress x4, chance 0.5 and healing 12.5 taken over.
const Overrides kChanceAndHealing{.chance = 0.5, .healing = 12.5};

// Class defaults 0.02, 120, 0.25, 40 under `kChanceAndHealing`: progress 0.02 x4 = 0.08, the
// interval is not taken over and stays 120, chance and healing become 0.5 and 12.5.
constexpr Evolution kOverridden = {0.08, 120.0, 0.5, 12.5};

// Records in table order; the interval is unowned because nothing wrote it, and each owned record
// keeps the class default it replaced as its baseline.
RegistryRow OverriddenRow(const AActor* actor) {
  return ExpectedRow(actor, {Owned{true, 0.02, 0.08}, kUnowned, Owned{true, 0.25, 0.5}, Owned{true, 40.0, 12.5}});
}

class WorldReapplyTest : public RuntimeTest {};

TEST_F(WorldReapplyTest, NoWorldQueriesNoActors) {
  sim::DestroyWorld();
  // Counts are reset after the world is gone, so the zero checks below see only calls made by the
  // reapply.
  sim::ResetResolvedCallCounts();

  // With `kNothingToDo` a missing world is a quiet empty result; with `kRefused` it throws
  // instead.
  EXPECT_EQ(Of(ReapplyToWorld(ConfigWith(kChanceAndHealing), MissingWorld::kNothingToDo)), (Result{0, 0, 0, 0}));
  try {
    ReapplyToWorld(ConfigWith(kChanceAndHealing), MissingWorld::kRefused);
    ADD_FAILURE() << "a strict reapply without a world must throw";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "ARK world is not available; configuration was not changed");
  }

  // Neither call was resolved, so the missing world is detected before any class lookup or actor
  // query.
  EXPECT_EQ(sim::ResolvedCallCount(kDinoStaticClass), 0U);
  EXPECT_EQ(sim::ResolvedCallCount(kGetAllActorsOfClass), 0U);
  EXPECT_EQ(ReadCounters(), Counters{});
}

TEST_F(WorldReapplyTest, EmptyWorldKeepsTheObservedValues) {
  AActor* earlier = SpawnRuzadar();
  // Applying to one actor and then destroying it leaves observed values set in a world without
  // Ruzadars.
  ASSERT_TRUE(BrackwaterKit::ApplyToActor(earlier, Config{}, ApplyCounting::kUncounted));
  sim::DestroyActor(earlier);
  const ObservedValues observed = Observed();
  ASSERT_TRUE(observed.hasValues);

  EXPECT_EQ(Of(ReapplyToWorld(ConfigWith(kChanceAndHealing), MissingWorld::kRefused)), (Result{0, 0, 0, 0}));
  // The world is still queried once, but with no Ruzadar found the observed values are left as
  // they were.
  EXPECT_EQ(sim::ResolvedCallCount(kGetAllActorsOfClass), 1U);
  EXPECT_EQ(Observed(), observed);
  EXPECT_EQ(ReadCounters(), Counters{});
}

TEST_F(WorldReapplyTest, TouchesOnlyExactRuzadars) {
  AActor* raptor = sim::SpawnActor(sim::Classes().raptor);
  AActor* first = SpawnRuzadar();
  AActor* child = sim::SpawnActor(sim::Classes().ruzadarChild);
  AActor* second = SpawnRuzadar();
  // A value set before takeover becomes that record's baseline: 0.125 instead of the class default
  // 0.25.
  sim::SetActorDouble(second, "EvolveSurgeChance", 0.125);

  // The raptor and the child-class Ruzadar are not matched: only actors of the exact Ruzadar class
  // count, 2 here.
  EXPECT_EQ(Of(ReapplyToWorld(ConfigWith(kChanceAndHealing), MissingWorld::kRefused)), (Result{2, 2, 0, 0}));
  EXPECT_EQ(ReadEvolution(first), kOverridden);
  EXPECT_EQ(ReadEvolution(second), kOverridden);
  EXPECT_EQ(ReadEvolution(child), kClassDefaults);
  EXPECT_EQ(RegistryRows(),
            (std::vector<RegistryRow>{OverriddenRow(first),
                                      ExpectedRow(second, {Owned{true, 0.02, 0.08}, kUnowned, Owned{true, 0.125, 0.5},
                                                           Owned{true, 40.0, 12.5}})}));
  EXPECT_EQ(Observed(), (ObservedValues{true, kOverridden, 0.02}));
  EXPECT_EQ(ReadCounters(), Counters{});
  // Reapply neither adds, removes nor reorders actors in the world's list.
  EXPECT_EQ(sim::WorldActors(), (std::vector<AActor*>{raptor, first, child, second}));
}

TEST_F(WorldReapplyTest, ConfigurationAlreadyInForceChangesNothing) {
  const std::vector<AActor*> ruzadars = {SpawnRuzadar(), SpawnRuzadar(), SpawnRuzadar()};
  const ConfigSnapshot config = ConfigWith(kChanceAndHealing);
  ASSERT_EQ(Of(ReapplyToWorld(config, MissingWorld::kRefused)), (Result{3, 3, 0, 0}));
  const std::vector<RegistryRow> registry = RegistryRows();

  // The same snapshot again still matches all three but writes nothing and leaves every registry
  // row as it was.
  EXPECT_EQ(Of(ReapplyToWorld(config, MissingWorld::kRefused)), (Result{3, 0, 0, 0}));
  EXPECT_EQ(RegistryRows(), registry);
  for (AActor* ruzadar : ruzadars) {
    EXPECT_EQ(ReadEvolution(ruzadar), kOverridden);
  }
  EXPECT_EQ(ReadCounters(), Counters{});
}

TEST_F(WorldReapplyTest, UnloadGivesOwnedValuesBackAndLeavesExternalChangesAlone) {
  AActor* untouched = SpawnRuzadar();
  AActor* chanceChanged = SpawnRuzadar();
  AActor* destroyed = SpawnRuzadar();
  AActor* allChanged = SpawnRuzadar();
  // Already held the configured values when taken over: baseline == written.
  AActor* preset = SpawnRuzadar();
  // This actor already holds the values the configuration asks for, which is why only 4 of the 5
  // count as changed below.
  sim::SetActorDouble(preset, "EvolveAmountPerSurge", 0.08);
  sim::SetActorDouble(preset, "EvolveSurgeChance", 0.5);
  sim::SetActorDouble(preset, "EvolveSurgeHealAmount", 12.5);
  ASSERT_EQ(Of(ReapplyToWorld(ConfigWith(kChanceAndHealing), MissingWorld::kRefused)), (Result{5, 4, 0, 0}));

  sim::SetActorDouble(chanceChanged, "EvolveSurgeChance", 0.6);
  sim::SetActorDouble(allChanged, "EvolveAmountPerSurge", 0.03);
  sim::SetActorDouble(allChanged, "EvolveSurgeChance", 0.7);
  sim::SetActorDouble(allChanged, "EvolveSurgeHealAmount", 70.0);
  sim::DestroyActor(destroyed);
  // Destroying the actor does not remove its entry; its weak reference at index 2 now resolves to
  // null.
  EXPECT_EQ(RegistryRows().size(), 5U) << "a destroyed actor's entry stays until a sweep";
  EXPECT_EQ(RegistryRows()[2].actor, nullptr);

  // Four live Ruzadars are matched; the disabled configuration writes baselines back only where a
  // value still equals what the plugin wrote, and an externally changed value is preserved.
  EXPECT_EQ(Of(ReapplyToWorld(BrackwaterKit::MakeDisabledConfig(), MissingWorld::kNothingToDo)), (Result{4, 2, 3, 2}));
  EXPECT_EQ(ReadEvolution(untouched), kClassDefaults);
  // Progress and healing return to 0.02 and 40.0; the chance of 0.6 set from outside is kept.
  EXPECT_EQ(ReadEvolution(chanceChanged), (Evolution{0.02, 120.0, 0.6, 40.0}));
  EXPECT_EQ(ReadEvolution(allChanged), (Evolution{0.03, 120.0, 0.7, 70.0}));
  // Baseline equals written here, so giving the values back leaves the configured numbers in
  // place.
  EXPECT_EQ(ReadEvolution(preset), (Evolution{0.08, 120.0, 0.5, 12.5}));
  // Only the destroyed actor's stale entry is left, and the count sweeps it.
  EXPECT_EQ(RegistryRows().size(), 1U);
  EXPECT_EQ(OwnedActorCount(), 0U);
  EXPECT_TRUE(RegistryRows().empty());
  EXPECT_EQ(Observed(), (ObservedValues{true, {0.08, 120.0, 0.5, 12.5}, 0.02}));
  EXPECT_EQ(ReadCounters(), Counters{});

  // Nothing is owned any more: a second unload finds nothing to give back.
  EXPECT_EQ(Of(ReapplyToWorld(BrackwaterKit::MakeDisabledConfig(), MissingWorld::kNothingToDo)), (Result{4, 0, 0, 0}));
}

}  // namespace
}  // namespace runtime_testing
