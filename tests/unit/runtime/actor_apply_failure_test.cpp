// Every way a single-actor apply can fail, driven through ApplyToActor, one
// row each: the exact message reported once (counted, logged as failure #1),
// no apply counted, the observed values and the registry untouched, the
// writes made where they matter, and the actor left as each failure promises.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/actor_apply.h"
#include "runtime/instance_value_access.h"
#include "runtime/instance_value_access_testing.h"
#include "runtime/ownership_registry.h"
#include "runtime/registry_allocator_testing.h"
#include "runtime_fixture.h"
#include "scripted_value_access.h"
#include "tests/support/vocabulary.h"

namespace runtime_testing {
namespace {

using BrackwaterKit::ApplyToActor;
using BrackwaterKit::ScopedInstanceValueAccess;

// What an owned Ruzadar holds: progress x4 over 0.02, nothing else taken.
constexpr Evolution kOwnedValues{0.08, 120.0, 0.25, 40.0};

// Where the failing apply starts.
enum class Start {
  kVanilla,              // a Ruzadar the plugin never touched
  kOwned,                // a Ruzadar the plugin owns (kOwnedValues)
  kNewcomerBesideOwned,  // a vanilla Ruzadar, and an owned one that fills the registry
};

struct Scene {
  AActor* target = nullptr;  // the Ruzadar the apply is for
  AActor* owned = nullptr;   // the owned Ruzadar, when the start has one
  std::array<std::int32_t, 4> offsets{};
  ScriptedValueAccess scripted;
};

// A write the apply makes on its target: the property's place in the table
// and the value.
struct TargetWrite {
  std::size_t property;
  double value;
};

struct ApplyFault {
  const char* name;
  Start start;
  double growth;  // the configuration: this growth, chance 0.5 taken over
  void (*arm)(Scene& scene);
  void (*disarm)(Scene& scene);
  const char* message;                             // reported as failure #1
  std::optional<std::vector<TargetWrite>> writes;  // every write, in order, where a row says
  Evolution values;                                // the target's afterwards; NaN matches NaN
};

void PrintTo(const ApplyFault& fault, std::ostream* out) {
  *out << fault.name;
}

void Nothing(Scene&) {}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const ApplyFault kFaults[] = {
    // A Ruzadar the plugin owns: its values and its entry stay as they were.
    {"Verification", Start::kOwned, 4.0,
     [](Scene&) { sim::BreakPropertySize(sim::Classes().ruzadar, "EvolveSurgeChance", 4); }, &Nothing,
     "Unexpected Ruzadar property size: EvolveSurgeChance", std::vector<TargetWrite>{}, kOwnedValues},
    {"InaccessibleMemory", Start::kOwned, 4.0, [](Scene& s) { sim::MakeActorInaccessible(s.target); },
     [](Scene& s) { sim::RestoreActorAccess(s.target); }, "Could not read finite Ruzadar instance values",
     std::vector<TargetWrite>{}, kOwnedValues},
    // The plan's lookup resolves the one entry; from then on the engine
    // cannot resolve weak references, so the update and its undo both throw.
    {"RegistryUpdateAndItsRestore", Start::kOwned, 8.0, [](Scene&) { sim::FailWeakObjectGet(1); },
     [](Scene&) { sim::ClearWeakObjectGetFault(); }, "Ownership update failed and ownership rollback was incomplete",
     std::nullopt, kOwnedValues},
    {"NonStandardException", Start::kOwned, 4.0, [](Scene&) { sim::FailWeakObjectGet(0, /*nonStandard=*/true); },
     [](Scene&) { sim::ClearWeakObjectGetFault(); }, "unknown non-standard exception", std::nullopt, kOwnedValues},
    {"ReadbackThatDiffersIsRolledBackCompletely", Start::kOwned, 8.0,
     [](Scene& s) { s.scripted.ScriptWrites(s.target, s.offsets[0], {Fault::kStoresOther}); }, &Nothing,
     "Ruzadar property write or readback failed", std::nullopt, kOwnedValues},
    // The last property, which this configuration does not even want.
    {"NonFiniteCurrentValueIsRefusedBeforeAnyWrite",
     Start::kVanilla,
     4.0,
     [](Scene& s) { sim::SetActorDouble(s.target, "EvolveSurgeHealAmount", kNaN); },
     &Nothing,
     "Could not read finite Ruzadar instance values",
     std::vector<TargetWrite>{},
     {0.02, 120.0, 0.25, kNaN}},
    {"BadProgressInputsAreRefusedBeforeAnyWrite", Start::kVanilla, std::numeric_limits<double>::infinity(), &Nothing,
     &Nothing, "Progress inputs must be finite and non-negative", std::vector<TargetWrite>{}, kClassDefaults},
    // Real memory: every write faults, so nothing landed and nothing needs
    // writing back; the rollback is complete.
    {"ReadOnlyActorIsRefusedAndNeedsNoRollback", Start::kVanilla, 4.0,
     [](Scene& s) { sim::MakeActorReadOnly(s.target); }, [](Scene& s) { sim::RestoreActorAccess(s.target); },
     "Ruzadar property write or readback failed", std::vector<TargetWrite>{{0, 0.08}}, kClassDefaults},
    {"SecondOfTwoWritesFailingUndoesOnlyTheFirst", Start::kVanilla, 4.0,
     [](Scene& s) { s.scripted.ScriptWrites(s.target, s.offsets[2], {Fault::kFails}); }, &Nothing,
     "Ruzadar property write or readback failed",
     std::vector<TargetWrite>{
         {0, 0.08},  // progress
         {2, 0.5},   // chance: fails, memory untouched
         {0, 0.02},  // rollback: only what changed
     },
     kClassDefaults},
    // Chance: the write lands wrong, and so does its rollback. Progress is
    // still written back, after the chance.
    {"IncompleteRollbackLeavesTheActorPartlyRolledBack",
     Start::kVanilla,
     4.0,
     [](Scene& s) {
       s.scripted.ScriptWrites(s.target, s.offsets[2], {Fault::kStoresOther, Fault::kStoresOther});
     },
     &Nothing,
     "Ruzadar write failed and actor rollback was incomplete",
     std::vector<TargetWrite>{{0, 0.08}, {2, 0.5}, {0, 0.02}, {2, 0.25}},
     {0.02, 120.0, 0.75, 40.0}},
    {"RegistryThatCannotGrowUndoesTheActor", Start::kNewcomerBesideOwned, 4.0,
     [](Scene&) { BrackwaterKit::RefuseRegistryGrowth(true); },
     [](Scene&) { BrackwaterKit::RefuseRegistryGrowth(false); }, testsupport::OutOfMemoryText(), std::nullopt,
     kClassDefaults},
    // Chance is written fine, but writing it back fails.
    {"RegistryThatCannotGrowWithIncompleteActorRollback",
     Start::kVanilla,
     4.0,
     [](Scene& s) {
       s.scripted.ScriptWrites(s.target, s.offsets[2], {Fault::kNone, Fault::kFails});
       BrackwaterKit::RefuseRegistryGrowth(true);
     },
     [](Scene&) { BrackwaterKit::RefuseRegistryGrowth(false); },
     "Ownership update failed and actor rollback was incomplete",
     std::nullopt,
     {0.02, 120.0, 0.5, 40.0}},
};

// Equal value for value, a NaN equal to a NaN.
bool SameValues(const Evolution& actual, const Evolution& expected) {
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (!(actual[i] == expected[i] || (std::isnan(actual[i]) && std::isnan(expected[i])))) {
      return false;
    }
  }
  return true;
}

class ActorApplyFailureTest : public RuntimeTest, public ::testing::WithParamInterface<ApplyFault> {
 protected:
  // A Ruzadar the plugin owns, so a failed apply has an entry and observed
  // values to leave alone.
  static AActor* OwnedRuzadar() {
    AActor* ruzadar = SpawnRuzadar();
    EXPECT_TRUE(ApplyToActor(ruzadar, *ConfigWith({}), ApplyCounting::kCountAndLog));
    EXPECT_EQ(ReadEvolution(ruzadar), kOwnedValues);
    return ruzadar;
  }

  std::vector<WriteCall> OnTarget(const std::vector<TargetWrite>& writes) const {
    std::vector<WriteCall> calls;
    for (const TargetWrite& write : writes) {
      calls.push_back({scene_.target, scene_.offsets[write.property], write.value});
    }
    return calls;
  }

  Scene scene_;
};

TEST_P(ActorApplyFailureTest, IsReportedOnceAndLeavesWhatItPromises) {
  const ApplyFault& fault = GetParam();
  scene_.offsets = RuzadarOffsets();
  if (fault.start != Start::kVanilla) {
    scene_.owned = OwnedRuzadar();
  }
  scene_.target = fault.start == Start::kOwned ? scene_.owned : SpawnRuzadar();
  const Counters countersBefore = ReadCounters();
  const ObservedValues observedBefore = Observed();
  const std::vector<RegistryRow> registryBefore = RegistryRows();
  fault.arm(scene_);

  {
    ScopedInstanceValueAccess use(scene_.scripted);
    EXPECT_FALSE(
        ApplyToActor(scene_.target, *ConfigWith({.growth = fault.growth, .chance = 0.5}), ApplyCounting::kCountAndLog));
  }
  fault.disarm(scene_);

  Counters counted = countersBefore;
  counted.failures += 1;
  EXPECT_EQ(ReadCounters(), counted);
  EXPECT_EQ(Observed(), observedBefore);
  EXPECT_EQ(PluginLogPayloads(spdlog::level::err),
            std::vector<std::string>{"Verirez urazaruration failure #1: " + std::string(fault.message)});
  if (fault.writes.has_value()) {
    EXPECT_EQ(scene_.scripted.Writes(), OnTarget(*fault.writes));
  }
  EXPECT_PRED2(SameValues, ReadEvolution(scene_.target), fault.values);
  if (scene_.owned != nullptr && scene_.owned != scene_.target) {
    EXPECT_EQ(ReadEvolution(scene_.owned), kOwnedValues);
  }
  EXPECT_EQ(RegistryRows(), registryBefore);
}

INSTANTIATE_TEST_SUITE_P(Faults, ActorApplyFailureTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<ApplyFault>& info) { return std::string(info.param.name); });

class ActorApplyAfterFailureTest : public RuntimeTest {};

TEST_F(ActorApplyAfterFailureTest, NextApplyWorksAsUsual) {
  AActor* ruzadar = SpawnRuzadar();
  const BrackwaterKit::ConfigSnapshot chance = ConfigWith({.chance = 0.5});
  {
    ScriptedValueAccess scripted;
    scripted.ScriptWrites(ruzadar, RuzadarOffsets()[0], {Fault::kFails});
    ScopedInstanceValueAccess use(scripted);
    ASSERT_FALSE(ApplyToActor(ruzadar, *chance, ApplyCounting::kCountAndLog));
  }

  EXPECT_TRUE(ApplyToActor(ruzadar, *chance, ApplyCounting::kCountAndLog));
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.08, 120.0, 0.5, 40.0}));
  EXPECT_EQ(ReadCounters(), (Counters{.matchEvents = 1, .applied = 1, .failures = 1}));
}

}  // namespace
}  // namespace runtime_testing
