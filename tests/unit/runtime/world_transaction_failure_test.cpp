// ReapplyToWorld when it fails, one row per way: a commit that returns false,
// the same with an incomplete undo, a plan that cannot be built, and a commit
// that throws. The undo runs newest first and never touches the Ruzadars
// after the failure; afterwards every actor and the registry are as before
// (apart from what an incomplete undo could not restore), no counter has
// moved, the failure names the creature it stopped at by its place in the
// world's list (other creatures sit among the Ruzadars), and once the fault
// is gone the same reapply goes through.
#include <gtest/gtest.h>

#include <array>
#include <exception>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/instance_value_access.h"
#include "runtime/instance_value_access_testing.h"
#include "runtime/ownership_registry.h"
#include "runtime/ownership_registry_testing.h"
#include "runtime/registry_allocator_testing.h"
#include "runtime/world_reapply.h"
#include "runtime_fixture.h"
#include "scripted_value_access.h"
#include "tests/support/vocabulary.h"

namespace runtime_testing {
namespace {

using BrackwaterKit::ReapplyToWorld;
using BrackwaterKit::ScopedInstanceValueAccess;
using testsupport::TransactionFailureLine;

// In force before each failing reapply: progress x4 and chance 0.5.
const Overrides kBefore{.chance = 0.5};

// What the failing reapply tries: progress x8, interval 300, chance 0.75.
const Overrides kNext{.growth = 8.0, .chance = 0.75, .cooldown = 300.0};

constexpr Evolution kBeforeValues = {0.08, 120.0, 0.5, 40.0};
constexpr Evolution kNextValues = {0.16, 300.0, 0.75, 40.0};

// The message of whatever leaves `call`, or "(none)".
template <typename Call>
std::string ErrorOf(Call call) {
  try {
    call();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "(none)";
}

// Five Ruzadars under kBefore, among other creatures: the world's list is
// raptor, R0, R1, child Ruzadar, R2, R3, R4 (then a newcomer, when a row
// spawns one). And what a row's fault works with.
struct Scene {
  std::array<AActor*, 5> ruzadars{};
  std::array<std::int32_t, 4> offsets{};
  ScriptedValueAccess scripted;
  AActor* newcomer = nullptr;  // a sixth Ruzadar, when a row spawns one
};

// Which writes the reapply makes, in order.
enum class Writes {
  kNone,
  // Commits of the first and second, the third's failed first write and its
  // own undo, then the second's undo before the first's; nothing for the
  // fourth and fifth.
  kThirdFailsAndUndoes,
  kUnchecked,  // real writes, not the scripted access's business
};

struct TransactionFault {
  const char* name;
  void (*arm)(Scene& scene);
  void (*disarm)(Scene& scene);
  const char* error;   // what leaves ReapplyToWorld
  int creature;        // the creature the failure line names: its place in the world's list, from 1 ...
  int creatures;       // ... of this many
  int failing;         // which Ruzadar that is: an index into Scene::ruzadars, or kNewcomer
  const char* reason;  // the named creature's own failure
  Writes writes;
  Evolution firstValues;  // the first Ruzadar's values afterwards
};

void PrintTo(const TransactionFault& fault, std::ostream* out) {
  *out << fault.name;
}

void Nothing(Scene&) {}

constexpr int kNewcomer = -1;

const TransactionFault kFaults[] = {
    {"ThirdCommitFailingUndoesSecondThenFirst",
     [](Scene& s) { s.scripted.ScriptWrites(s.ruzadars[2], s.offsets[0], {Fault::kStoresOther}); }, &Nothing,
     "transaction commit failed", 5, 7, 2, "Ruzadar property write or readback failed", Writes::kThirdFailsAndUndoes,
     kBeforeValues},
    // The first Ruzadar's interval is committed fine but cannot be written
    // back; the failure still names the Ruzadar whose commit failed.
    {"FailedUndoOfTheFirstStillUndoesBoth",
     [](Scene& s) {
       s.scripted.ScriptWrites(s.ruzadars[2], s.offsets[0], {Fault::kStoresOther});
       s.scripted.ScriptWrites(s.ruzadars[0], s.offsets[1], {Fault::kNone, Fault::kFails});
     },
     &Nothing,
     "transaction rollback was incomplete",
     5,
     7,
     2,
     "Ruzadar property write or readback failed",
     Writes::kThirdFailsAndUndoes,
     {0.08, 300.0, 0.5, 40.0}},
    {"UnreadableRuzadarStopsTheReapplyBeforeAnyWrite", [](Scene& s) { sim::MakeActorInaccessible(s.ruzadars[3]); },
     [](Scene& s) { sim::RestoreActorAccess(s.ruzadars[3]); }, "Could not read finite Ruzadar instance values", 6, 7, 3,
     "Could not read finite Ruzadar instance values", Writes::kNone, kBeforeValues},
    // A sixth Ruzadar, not yet owned, whose commit must grow a full registry.
    {"CommitThatThrowsLeavesWithItsOwnException",
     [](Scene& s) {
       s.newcomer = sim::SpawnActor(sim::Classes().ruzadar);
       {
         const std::lock_guard lock(BrackwaterKit::RegistryMutex);
         BrackwaterKit::OwnershipRegistryTestAccess::ReleaseSpareCapacity(BrackwaterKit::GlobalOwnershipRegistry());
       }
       BrackwaterKit::RefuseRegistryGrowth(true);
     },
     [](Scene&) { BrackwaterKit::RefuseRegistryGrowth(false); }, testsupport::OutOfMemoryText(), 8, 8, kNewcomer,
     testsupport::OutOfMemoryText(), Writes::kUnchecked, kBeforeValues},
};

class WorldTransactionFailureTest : public RuntimeTest, public ::testing::WithParamInterface<TransactionFault> {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    sim::SpawnActor(sim::Classes().raptor);
    for (std::size_t i = 0; i < scene_.ruzadars.size(); ++i) {
      if (i == 2) {
        sim::SpawnActor(sim::Classes().ruzadarChild);
      }
      scene_.ruzadars[i] = SpawnRuzadar();
    }
    scene_.offsets = RuzadarOffsets();
    ASSERT_EQ(ReapplyToWorld(ConfigWith(kBefore), MissingWorld::kRefused).matched, 5U);
  }

  // What committing kNext writes on a Ruzadar holding kBeforeValues.
  std::vector<WriteCall> CommitWrites(const AActor* ruzadar) const {
    const std::array<std::int32_t, 4>& at = scene_.offsets;
    return {{ruzadar, at[0], 0.16}, {ruzadar, at[1], 300.0}, {ruzadar, at[2], 0.75}};
  }

  // What undoing it writes: the values read at planning time, of the three
  // it changed only, in table order; healing was never written.
  std::vector<WriteCall> RollbackWrites(const AActor* ruzadar) const {
    const std::array<std::int32_t, 4>& at = scene_.offsets;
    return {{ruzadar, at[0], 0.08}, {ruzadar, at[1], 120.0}, {ruzadar, at[2], 0.5}};
  }

  std::vector<WriteCall> ExpectedWrites(Writes writes) const {
    std::vector<WriteCall> expected;
    if (writes != Writes::kThirdFailsAndUndoes) {
      return expected;
    }
    const auto append = [&expected](const std::vector<WriteCall>& more) {
      expected.insert(expected.end(), more.begin(), more.end());
    };
    const std::array<AActor*, 5>& r = scene_.ruzadars;
    append(CommitWrites(r[0]));
    append(CommitWrites(r[1]));
    append({{r[2], scene_.offsets[0], 0.16}});
    append({{r[2], scene_.offsets[0], 0.08}});  // only the write that landed
    append(RollbackWrites(r[1]));
    append(RollbackWrites(r[0]));
    return expected;
  }

  Scene scene_;
};

TEST_P(WorldTransactionFailureTest, LeavesTheWorldAsBeforeAndNamesTheCreature) {
  const TransactionFault& fault = GetParam();
  const std::vector<RegistryRow> registryBefore = RegistryRows();
  const ObservedValues observedBefore = Observed();
  ASSERT_EQ(registryBefore.size(), 5U);
  fault.arm(scene_);

  BrackwaterKit::TransactionFailure failure;
  {
    ScopedInstanceValueAccess use(scene_.scripted);
    EXPECT_EQ(ErrorOf([&failure] { ReapplyToWorld(ConfigWith(kNext), MissingWorld::kRefused, &failure); }),
              fault.error);
  }
  fault.disarm(scene_);

  const AActor* named =
      fault.failing == kNewcomer ? scene_.newcomer : scene_.ruzadars[static_cast<std::size_t>(fault.failing)];
  EXPECT_EQ(DescribeTransactionFailure(failure),
            TransactionFailureLine(fault.creature, fault.creatures, named, fault.reason));
  if (fault.writes != Writes::kUnchecked) {
    EXPECT_EQ(scene_.scripted.Writes(), ExpectedWrites(fault.writes));
  }
  EXPECT_EQ(ReadEvolution(scene_.ruzadars[0]), fault.firstValues);
  for (std::size_t i = 1; i < scene_.ruzadars.size(); ++i) {
    EXPECT_EQ(ReadEvolution(scene_.ruzadars[i]), kBeforeValues) << "Ruzadar " << i;
  }
  if (scene_.newcomer != nullptr) {
    EXPECT_EQ(ReadEvolution(scene_.newcomer), kClassDefaults);
  }
  EXPECT_EQ(RegistryRows(), registryBefore);
  EXPECT_EQ(Observed(), observedBefore);
  EXPECT_EQ(ReadCounters(), Counters{});

  // Once the fault is gone, the same reapply goes through.
  const std::size_t ruzadars = scene_.ruzadars.size() + (scene_.newcomer != nullptr ? 1 : 0);
  EXPECT_EQ(ReapplyToWorld(ConfigWith(kNext), MissingWorld::kRefused).matched, ruzadars);
  for (AActor* ruzadar : scene_.ruzadars) {
    EXPECT_EQ(ReadEvolution(ruzadar), kNextValues);
  }
  if (scene_.newcomer != nullptr) {
    EXPECT_EQ(ReadEvolution(scene_.newcomer), kNextValues);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, WorldTransactionFailureTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<TransactionFault>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace runtime_testing
