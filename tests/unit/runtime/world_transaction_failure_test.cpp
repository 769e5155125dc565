// ReapplyToWorld when it fails: a commit that returns false, the same with an
// incomplete undo, a plan that cannot be built, and a commit that throws. The
// undo runs newest first and never touches the Ruzadars after the failure;
// afterwards every actor and the registry are as before (apart from what an
// incomplete undo could not restore) and no counter has moved.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/instance_value_access.h"
#include "runtime/ownership_registry.h"
#include "runtime/runtime_testing.h"
#include "runtime/world_reapply.h"
#include "runtime_fixture.h"
#include "scripted_value_access.h"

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

class WorldTransactionFailureTest : public RuntimeTest {
 protected:
  // Five Ruzadars under the configuration kBefore, with everything that a
  // failed reapply must leave alone remembered.
  void SetUp() override {
    RuntimeTest::SetUp();
    for (AActor*& ruzadar : ruzadars_) {
      ruzadar = SpawnRuzadar();
    }
    ASSERT_EQ(ReapplyToWorld(ConfigWith(kBefore), MissingWorld::kRefused).matched, 5U);
    registryBefore_ = RegistryRows();
    observedBefore_ = Observed();
    ASSERT_EQ(registryBefore_.size(), 5U);
  }

  void ExpectUnchangedExceptValues() const {
    EXPECT_EQ(RegistryRows(), registryBefore_);
    EXPECT_EQ(Observed(), observedBefore_);
    EXPECT_EQ(ReadCounters(), Counters{});
  }

  // What committing kNext writes on a Ruzadar holding kBeforeValues.
  std::vector<WriteCall> CommitWrites(const AActor* ruzadar) const {
    return {{ruzadar, offsets_[0], 0.16}, {ruzadar, offsets_[1], 300.0}, {ruzadar, offsets_[2], 0.75}};
  }

  // What undoing it writes: the values read at planning time, of the three
  // it changed only, in table order; healing was never written.
  std::vector<WriteCall> RollbackWrites(const AActor* ruzadar) const {
    return {{ruzadar, offsets_[0], 0.08}, {ruzadar, offsets_[1], 120.0}, {ruzadar, offsets_[2], 0.5}};
  }

  // Commits of the first and second, the third's failed first write and its
  // own undo, then the second's undo before the first's; nothing for the
  // fourth and fifth.
  std::vector<WriteCall> ThirdFailsWrites() const {
    std::vector<WriteCall> writes;
    const auto append = [&writes](const std::vector<WriteCall>& more) {
      writes.insert(writes.end(), more.begin(), more.end());
    };
    append(CommitWrites(ruzadars_[0]));
    append(CommitWrites(ruzadars_[1]));
    append({{ruzadars_[2], offsets_[0], 0.16}});
    append({{ruzadars_[2], offsets_[0], 0.08}});  // only the write that landed
    append(RollbackWrites(ruzadars_[1]));
    append(RollbackWrites(ruzadars_[0]));
    return writes;
  }

  std::array<AActor*, 5> ruzadars_{};
  std::array<std::int32_t, 4> offsets_ = RuzadarOffsets();
  std::vector<RegistryRow> registryBefore_;
  ObservedValues observedBefore_;
};

TEST_F(WorldTransactionFailureTest, ThirdCommitFailingUndoesSecondThenFirst) {
  ScriptedValueAccess scripted;
  scripted.ScriptWrites(ruzadars_[2], offsets_[0], {WriteFault::kStoreOther});
  ScopedInstanceValueAccess use(scripted);

  BrackwaterKit::TransactionFailure failure;
  EXPECT_EQ(ErrorOf([&failure] { ReapplyToWorld(ConfigWith(kNext), MissingWorld::kRefused, &failure); }),
            "transaction commit failed");
  EXPECT_EQ(DescribeTransactionFailure(failure),
            TransactionFailureLine(3, 5, ruzadars_[2], "Ruzadar property write or readback failed"));
  EXPECT_EQ(scripted.Writes(), ThirdFailsWrites());
  for (AActor* ruzadar : ruzadars_) {
    EXPECT_EQ(ReadEvolution(ruzadar), kBeforeValues);
  }
  ExpectUnchangedExceptValues();
}

TEST_F(WorldTransactionFailureTest, FailedUndoOfTheFirstStillUndoesBoth) {
  ScriptedValueAccess scripted;
  scripted.ScriptWrites(ruzadars_[2], offsets_[0], {WriteFault::kStoreOther});
  // The first Ruzadar's interval: committed fine, but cannot be written back.
  scripted.ScriptWrites(ruzadars_[0], offsets_[1], {WriteFault::kNone, WriteFault::kFail});
  ScopedInstanceValueAccess use(scripted);

  BrackwaterKit::TransactionFailure failure;
  EXPECT_EQ(ErrorOf([&failure] { ReapplyToWorld(ConfigWith(kNext), MissingWorld::kRefused, &failure); }),
            "transaction rollback was incomplete");
  // The Ruzadar whose commit failed, not the one whose undo did.
  EXPECT_EQ(DescribeTransactionFailure(failure),
            TransactionFailureLine(3, 5, ruzadars_[2], "Ruzadar property write or readback failed"));
  EXPECT_EQ(scripted.Writes(), ThirdFailsWrites());
  EXPECT_EQ(ReadEvolution(ruzadars_[0]), (Evolution{0.08, 300.0, 0.5, 40.0}));
  for (std::size_t i = 1; i < ruzadars_.size(); ++i) {
    EXPECT_EQ(ReadEvolution(ruzadars_[i]), kBeforeValues) << "Ruzadar " << i;
  }
  ExpectUnchangedExceptValues();
}

TEST_F(WorldTransactionFailureTest, UnreadableRuzadarStopsTheReapplyBeforeAnyWrite) {
  sim::MakeActorInaccessible(ruzadars_[3]);
  ScriptedValueAccess scripted;
  ScopedInstanceValueAccess use(scripted);

  BrackwaterKit::TransactionFailure failure;
  EXPECT_EQ(ErrorOf([&failure] { ReapplyToWorld(ConfigWith(kNext), MissingWorld::kRefused, &failure); }),
            "Could not read finite Ruzadar instance values");
  EXPECT_EQ(DescribeTransactionFailure(failure),
            TransactionFailureLine(4, 5, ruzadars_[3], "Could not read finite Ruzadar instance values"));
  EXPECT_TRUE(scripted.Writes().empty());
  sim::RestoreActorAccess(ruzadars_[3]);
  for (AActor* ruzadar : ruzadars_) {
    EXPECT_EQ(ReadEvolution(ruzadar), kBeforeValues);
  }
  ExpectUnchangedExceptValues();
}

TEST_F(WorldTransactionFailureTest, CommitThatThrowsLeavesWithItsOwnException) {
  // A sixth Ruzadar, not yet owned, whose commit must grow a full registry.
  AActor* newcomer = SpawnRuzadar();
  {
    const std::lock_guard lock(BrackwaterKit::RegistryMutex);
    BrackwaterKit::OwnershipRegistryTestAccess::ReleaseSpareCapacity(BrackwaterKit::GlobalOwnershipRegistry());
  }
  BrackwaterKit::RefuseRegistryGrowth(true);

  BrackwaterKit::TransactionFailure failure;
  EXPECT_THROW(ReapplyToWorld(ConfigWith(kNext), MissingWorld::kRefused, &failure), std::bad_alloc);
  BrackwaterKit::RefuseRegistryGrowth(false);
  EXPECT_EQ(DescribeTransactionFailure(failure), TransactionFailureLine(6, 6, newcomer, "std::bad_alloc"));
  for (AActor* ruzadar : ruzadars_) {
    EXPECT_EQ(ReadEvolution(ruzadar), kBeforeValues);
  }
  EXPECT_EQ(ReadEvolution(newcomer), kClassDefaults);
  ExpectUnchangedExceptValues();

  // The same reapply goes through once the registry can grow again.
  EXPECT_EQ(ReapplyToWorld(ConfigWith(kNext), MissingWorld::kRefused).matched, 6U);
  EXPECT_EQ(ReadEvolution(newcomer), (Evolution{0.16, 300.0, 0.75, 40.0}));
}

}  // namespace
}  // namespace runtime_testing
