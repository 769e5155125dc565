// RestoreWorldAtUnload: every Ruzadar that can be given back is, one by one;
// one that cannot keeps its values and its registry entry, and only costs
// itself. Nothing is counted or logged here: the caller logs the outcome.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "config/current_config.h"
#include "runtime/unload_restoration.h"
#include "runtime/world_reapply.h"
#include "runtime_fixture.h"

namespace runtime_testing {
namespace {

using BrackwaterKit::MakeDisabledConfig;
using BrackwaterKit::RestoreWorldAtUnload;

const Overrides kChance{.chance = 0.5};

class UnloadRestorationTest : public RuntimeTest {};

TEST_F(UnloadRestorationTest, EachRuzadarIsGivenBackOnItsOwn) {
  std::vector<AActor*> ruzadars;
  for (int i = 0; i < 5; ++i) {
    ruzadars.push_back(SpawnRuzadar());
  }
  sim::SpawnActor(sim::Classes().raptor);
  ASSERT_EQ(BrackwaterKit::ReapplyToWorld(ConfigWith(kChance), MissingWorld::kRefused).matched, 5U);
  const std::vector<RegistryRow> owned = RegistryRows();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  sim::SetActorDouble(ruzadars[1], "EvolveAmountPerSurge", nan);
  sim::MakeActorReadOnly(ruzadars[3]);

  const BrackwaterKit::UnloadRestoration outcome = RestoreWorldAtUnload(MakeDisabledConfig());

  EXPECT_EQ(outcome.ruzadars, 5U);
  EXPECT_EQ(outcome.failed, 2U);
  // The two failures differ: the message is the first one's.
  EXPECT_EQ(outcome.firstError, "Could not read finite Ruzadar instance values");
  sim::RestoreActorAccess(ruzadars[3]);
  for (const std::size_t i : {0U, 2U, 4U}) {
    EXPECT_EQ(ReadEvolution(ruzadars[i]), kClassDefaults) << "Ruzadar " << i;
  }
  const Evolution one = ReadEvolution(ruzadars[1]);
  EXPECT_TRUE(std::isnan(one[0]));
  EXPECT_EQ((Evolution{0.0, one[1], one[2], one[3]}), (Evolution{0.0, 120.0, 0.5, 40.0}));
  EXPECT_EQ(ReadEvolution(ruzadars[3]), (Evolution{0.08, 120.0, 0.5, 40.0}));
  // The two entries stay exactly as they were, in their order.
  EXPECT_EQ(RegistryRows(), (std::vector<RegistryRow>{owned[1], owned[3]}));
  EXPECT_EQ(Observed(), (ObservedValues{true, kClassDefaults, 0.02}));
  EXPECT_EQ(ReadCounters(), Counters{});
}

// A Ruzadar the plugin never changed owns nothing: it is passed over without
// being examined, so reflection that would refuse it costs no failure. One
// the plugin owns is still examined, and refused.
TEST_F(UnloadRestorationTest, RuzadarWithoutAnEntryIsPassedOverUnexamined) {
  AActor* owned = SpawnRuzadar();
  ASSERT_EQ(BrackwaterKit::ReapplyToWorld(ConfigWith(kChance), MissingWorld::kRefused).matched, 1U);
  SpawnRuzadar();
  sim::BreakPropertySize(sim::Classes().ruzadar, "EvolveSurgeChance", 4);

  const BrackwaterKit::UnloadRestoration withOwned = RestoreWorldAtUnload(MakeDisabledConfig());
  EXPECT_EQ(withOwned.ruzadars, 2U);
  EXPECT_EQ(withOwned.failed, 1U);

  sim::DestroyActor(owned);
  const BrackwaterKit::UnloadRestoration unowned = RestoreWorldAtUnload(MakeDisabledConfig());
  EXPECT_EQ(unowned.ruzadars, 1U);
  EXPECT_EQ(unowned.failed, 0U);
  EXPECT_EQ(unowned.firstError, "");
}

TEST_F(UnloadRestorationTest, NothingToDoWithoutAWorldOrWithoutRuzadars) {
  sim::SpawnActor(sim::Classes().raptor);
  const ObservedValues observedBefore = Observed();
  const BrackwaterKit::UnloadRestoration empty = RestoreWorldAtUnload(MakeDisabledConfig());
  EXPECT_EQ(empty.ruzadars, 0U);
  EXPECT_EQ(empty.failed, 0U);
  EXPECT_EQ(empty.firstError, "");
  EXPECT_EQ(Observed(), observedBefore);

  sim::DestroyWorld();
  const BrackwaterKit::UnloadRestoration none = RestoreWorldAtUnload(MakeDisabledConfig());
  EXPECT_EQ(none.ruzadars, 0U);
  EXPECT_EQ(none.failed, 0U);
}

}  // namespace
}  // namespace runtime_testing
