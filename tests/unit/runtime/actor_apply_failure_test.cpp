// Every way a single-actor apply can fail, driven through ApplyToActor: the
// exact message reported once (counted, logged as failure #1), no apply
// counted, the observed values untouched, and the actor and the registry left
// as each failure promises.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/actor_apply.h"
#include "runtime/instance_value_access.h"
#include "runtime/ownership_registry.h"
#include "runtime/runtime_testing.h"
#include "runtime_fixture.h"
#include "scripted_value_access.h"

namespace runtime_testing {
namespace {

using BrackwaterKit::ApplyToActor;
using BrackwaterKit::Config;
using BrackwaterKit::ScopedInstanceValueAccess;

// Wants progress 0.08 and chance 0.5: two writes on a vanilla Ruzadar.
Config TwoWrites() {
  Config config;
  config.OverrideSurgeChance = true;
  config.SurgeChance = 0.5;
  return config;
}

class ActorApplyFailureTest : public RuntimeTest {
 protected:
  // A counted apply that must fail with `message`: reported once and logged
  // as the first failure, nothing counted as applied, nothing published.
  void ExpectReportedFailure(AActor* actor, const Config& config, const std::string& message) {
    const Counters before = ReadCounters();
    const ObservedValues observedBefore = Observed();

    EXPECT_FALSE(ApplyToActor(actor, config, ApplyCounting::kCountAndLog));

    Counters expected = before;
    expected.failures += 1;
    EXPECT_EQ(ReadCounters(), expected);
    EXPECT_EQ(Observed(), observedBefore);
    EXPECT_EQ(PluginLogPayloads(spdlog::level::err),
              std::vector<std::string>{"Verirez urazaruration failure #1: " + message});
  }

  // A Ruzadar the plugin already owns (progress 0.08 over 0.02), so a failed
  // apply has an entry and observed values to leave alone.
  AActor* OwnedRuzadar() {
    AActor* ruzadar = SpawnRuzadar();
    EXPECT_TRUE(ApplyToActor(ruzadar, Config{}, ApplyCounting::kCountAndLog));
    return ruzadar;
  }

  static RegistryRow OwnedRow(AActor* ruzadar) {
    return ExpectedRow(ruzadar, {Owned{true, 0.02, 0.08}, kUnowned, kUnowned, kUnowned});
  }

  std::array<std::int32_t, 4> offsets_ = RuzadarOffsets();
};

// A fault met by the apply of a Ruzadar the plugin already owns: the actor
// and its entry are left exactly as they were.
struct OwnedActorFault {
  const char* name;
  void (*arm)(AActor* ruzadar);
  void (*disarm)(AActor* ruzadar);
  double growth;
  const char* message;
};

void PrintTo(const OwnedActorFault& value, std::ostream* out) {
  *out << value.name;
}

class OwnedActorFaultTest : public ActorApplyFailureTest, public testing::WithParamInterface<OwnedActorFault> {};

TEST_P(OwnedActorFaultTest, LeavesTheActorAndItsEntryAlone) {
  const OwnedActorFault& fault = GetParam();
  AActor* ruzadar = OwnedRuzadar();
  Config config = TwoWrites();
  config.GrowthMultiplier = fault.growth;
  fault.arm(ruzadar);

  ExpectReportedFailure(ruzadar, config, fault.message);
  fault.disarm(ruzadar);
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.08, 120.0, 0.25, 40.0}));
  EXPECT_EQ(RegistryRows(), std::vector<RegistryRow>{OwnedRow(ruzadar)});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, OwnedActorFaultTest,
    testing::Values(
        OwnedActorFault{"Verification",
                        [](AActor*) { sim::BreakPropertySize(sim::Classes().ruzadar, "EvolveSurgeChance", 4); },
                        [](AActor*) {}, 4.0, "Unexpected Ruzadar property size: EvolveSurgeChance"},
        OwnedActorFault{"InaccessibleMemory", &sim::MakeActorInaccessible, &sim::RestoreActorAccess, 4.0,
                        "Could not read finite Ruzadar instance values"},
        // The plan's lookup resolves the one entry; from then on the engine
        // cannot resolve weak references, so the update and its undo both throw.
        OwnedActorFault{"RegistryUpdateAndItsRestore", [](AActor*) { sim::FailWeakObjectGet(1); },
                        [](AActor*) { sim::ClearWeakObjectGetFault(); }, 8.0,
                        "Ownership update failed and ownership rollback was incomplete"},
        OwnedActorFault{"NonStandardException", [](AActor*) { sim::FailWeakObjectGet(0, /*nonStandard=*/true); },
                        [](AActor*) { sim::ClearWeakObjectGetFault(); }, 4.0, "unknown non-standard exception"}),
    [](const testing::TestParamInfo<OwnedActorFault>& info) { return info.param.name; });

TEST_F(ActorApplyFailureTest, NonFiniteCurrentValueIsRefusedBeforeAnyWrite) {
  // The last property, which this configuration does not even want.
  AActor* ruzadar = SpawnRuzadar();
  sim::SetActorDouble(ruzadar, "EvolveSurgeHealAmount", std::numeric_limits<double>::quiet_NaN());

  ExpectReportedFailure(ruzadar, TwoWrites(), "Could not read finite Ruzadar instance values");
  const Evolution values = ReadEvolution(ruzadar);
  EXPECT_EQ((Evolution{values[0], values[1], values[2], 0.0}), (Evolution{0.02, 120.0, 0.25, 0.0}));
  EXPECT_TRUE(std::isnan(values[3]));
  EXPECT_TRUE(RegistryRows().empty());
}

TEST_F(ActorApplyFailureTest, BadProgressInputsAreRefusedBeforeAnyWrite) {
  AActor* ruzadar = SpawnRuzadar();
  Config config = TwoWrites();
  config.GrowthMultiplier = std::numeric_limits<double>::infinity();

  ExpectReportedFailure(ruzadar, config, "Progress inputs must be finite and non-negative");
  EXPECT_EQ(ReadEvolution(ruzadar), kClassDefaults);
  EXPECT_TRUE(RegistryRows().empty());
}

TEST_F(ActorApplyFailureTest, ReadOnlyActorIsRefusedAndNeedsNoRollback) {
  // Real memory: every write faults, so nothing landed and nothing needs
  // writing back; the rollback is complete.
  AActor* ruzadar = SpawnRuzadar();
  sim::MakeActorReadOnly(ruzadar);

  ExpectReportedFailure(ruzadar, TwoWrites(), "Ruzadar property write or readback failed");
  sim::RestoreActorAccess(ruzadar);
  EXPECT_EQ(ReadEvolution(ruzadar), kClassDefaults);
  EXPECT_TRUE(RegistryRows().empty());
}

TEST_F(ActorApplyFailureTest, ReadbackThatDiffersIsRolledBackCompletely) {
  AActor* ruzadar = OwnedRuzadar();
  ScriptedValueAccess scripted;
  scripted.ScriptWrites(ruzadar, offsets_[0], {WriteFault::kStoreOther});
  ScopedInstanceValueAccess use(scripted);

  Config update = TwoWrites();
  update.GrowthMultiplier = 8.0;
  ExpectReportedFailure(ruzadar, update, "Ruzadar property write or readback failed");
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.08, 120.0, 0.25, 40.0}));
  EXPECT_EQ(RegistryRows(), std::vector<RegistryRow>{OwnedRow(ruzadar)});
}

TEST_F(ActorApplyFailureTest, SecondOfTwoWritesFailingUndoesOnlyTheFirst) {
  AActor* ruzadar = SpawnRuzadar();
  ScriptedValueAccess scripted;
  scripted.ScriptWrites(ruzadar, offsets_[2], {WriteFault::kFail});
  ScopedInstanceValueAccess use(scripted);

  ExpectReportedFailure(ruzadar, TwoWrites(), "Ruzadar property write or readback failed");
  EXPECT_EQ(scripted.Writes(), (std::vector<WriteCall>{
                                   {ruzadar, offsets_[0], 0.08},  // progress
                                   {ruzadar, offsets_[2], 0.5},   // chance: fails, memory untouched
                                   {ruzadar, offsets_[0], 0.02},  // rollback: only what changed
                               }));
  EXPECT_EQ(ReadEvolution(ruzadar), kClassDefaults);
  EXPECT_TRUE(RegistryRows().empty());
}

TEST_F(ActorApplyFailureTest, IncompleteRollbackLeavesTheActorPartlyRolledBack) {
  AActor* ruzadar = SpawnRuzadar();
  ScriptedValueAccess scripted;
  // Chance: the write lands wrong, and so does its rollback. Progress is
  // still written back, after the chance.
  scripted.ScriptWrites(ruzadar, offsets_[2], {WriteFault::kStoreOther, WriteFault::kStoreOther});
  ScopedInstanceValueAccess use(scripted);

  ExpectReportedFailure(ruzadar, TwoWrites(), "Ruzadar write failed and actor rollback was incomplete");
  EXPECT_EQ(scripted.Writes(), (std::vector<WriteCall>{
                                   {ruzadar, offsets_[0], 0.08},
                                   {ruzadar, offsets_[2], 0.5},
                                   {ruzadar, offsets_[0], 0.02},
                                   {ruzadar, offsets_[2], 0.25},
                               }));
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.02, 120.0, 0.75, 40.0}));
  EXPECT_TRUE(RegistryRows().empty());
}

TEST_F(ActorApplyFailureTest, RegistryThatCannotGrowUndoesTheActor) {
  AActor* owned = OwnedRuzadar();
  AActor* newcomer = SpawnRuzadar();
  const std::vector<RegistryRow> registryBefore = RegistryRows();
  BrackwaterKit::RefuseRegistryGrowth(true);

  ExpectReportedFailure(newcomer, TwoWrites(), "std::bad_alloc");
  BrackwaterKit::RefuseRegistryGrowth(false);
  EXPECT_EQ(ReadEvolution(newcomer), kClassDefaults);
  EXPECT_EQ(ReadEvolution(owned), (Evolution{0.08, 120.0, 0.25, 40.0}));
  EXPECT_EQ(RegistryRows(), registryBefore);
  EXPECT_EQ(RegistryRows(), std::vector<RegistryRow>{OwnedRow(owned)});
}

TEST_F(ActorApplyFailureTest, RegistryThatCannotGrowWithIncompleteActorRollback) {
  AActor* newcomer = SpawnRuzadar();
  ScriptedValueAccess scripted;
  // Chance is written fine, but writing it back fails.
  scripted.ScriptWrites(newcomer, offsets_[2], {WriteFault::kNone, WriteFault::kFail});
  ScopedInstanceValueAccess use(scripted);
  BrackwaterKit::RefuseRegistryGrowth(true);

  ExpectReportedFailure(newcomer, TwoWrites(), "Ownership update failed and actor rollback was incomplete");
  BrackwaterKit::RefuseRegistryGrowth(false);
  EXPECT_EQ(ReadEvolution(newcomer), (Evolution{0.02, 120.0, 0.5, 40.0}));
  EXPECT_TRUE(RegistryRows().empty());
}

TEST_F(ActorApplyFailureTest, NextApplyAfterAFailureWorksAsUsual) {
  AActor* ruzadar = SpawnRuzadar();
  {
    ScriptedValueAccess scripted;
    scripted.ScriptWrites(ruzadar, offsets_[0], {WriteFault::kFail});
    ScopedInstanceValueAccess use(scripted);
    ExpectReportedFailure(ruzadar, TwoWrites(), "Ruzadar property write or readback failed");
  }

  EXPECT_TRUE(ApplyToActor(ruzadar, TwoWrites(), ApplyCounting::kCountAndLog));
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.08, 120.0, 0.5, 40.0}));
  EXPECT_EQ(ReadCounters(), (Counters{.matchEvents = 1, .applied = 1, .failures = 1}));
}

}  // namespace
}  // namespace runtime_testing
