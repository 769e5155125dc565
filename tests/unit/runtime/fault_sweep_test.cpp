// A fault at every point. For the single-actor apply and for the world
// reapply at start, at reload and at unload, every read, write and registry
// update of the plan fails in turn (a write both by failing and by storing
// something else), and then, for each of those, every operation after it
// fails too, which reaches every step of every rollback. After each run the
// world and the registry must be exactly as before (or, at unload, each actor
// either given back or exactly as before), unless the message says a rollback
// was incomplete, and then the only difference allowed is where the second
// fault struck. A message claims an incomplete rollback exactly when one was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/current_config.h"
#include "fault_injection.h"
#include "runtime/actor_apply.h"
#include "runtime/observed_state.h"
#include "runtime/ownership_registry.h"
#include "runtime/ownership_registry_testing.h"
#include "runtime/unload_restoration.h"
#include "runtime/world_reapply.h"
#include "runtime_fixture.h"
#include "tests/support/vocabulary.h"

namespace runtime_testing {
namespace {

using BrackwaterKit::ConfigSnapshot;

// In force before the run: progress x4 and interval 300.
const Overrides kBefore{.cooldown = 300.0};

// What the run applies: progress x8 (an update), interval given back, chance
// 0.75 taken over.
const Overrides kNext{.growth = 8.0, .chance = 0.75};

const std::set<std::string> kMessages = {
    "Could not read finite Ruzadar instance values",
    "Ruzadar property write or readback failed",
    "Ruzadar write failed and actor rollback was incomplete",
    "Ownership update failed and actor rollback was incomplete",
    "Ownership update failed and ownership rollback was incomplete",
    "transaction commit failed",
    "transaction rollback was incomplete",
    testsupport::OutOfMemoryText(),
};

bool ClaimsIncomplete(const std::string& message) {
  return message.find("incomplete") != std::string::npos;
}

// Everything a failed run must leave alone.
struct Snapshot {
  std::vector<Evolution> values;  // per Ruzadar
  BrackwaterKit::OwnershipRegistry registry;
  BrackwaterKit::ObservedState observed;
  Counters counters;
};

// What one run reports.
struct RunResult {
  std::string error;  // empty when the run succeeded
  BrackwaterKit::UnloadRestoration unload;
};

enum class Kind {
  kAllOrNothing,  // the single-actor apply, and the world reapply at start and reload
  kPerActor,      // the world reapply at unload
};

class FaultSweepTest : public RuntimeTest {
 protected:
  void SpawnWorld(std::size_t ruzadarCount) {
    sim::SpawnActor(sim::Classes().raptor);
    for (std::size_t i = 0; i < ruzadarCount; ++i) {
      ruzadars_.push_back(SpawnRuzadar());
    }
    sim::SpawnActor(sim::Classes().ruzadarChild);
  }

  Snapshot Take() const {
    Snapshot snapshot;
    for (AActor* ruzadar : ruzadars_) {
      snapshot.values.push_back(ReadEvolution(ruzadar));
    }
    {
      const std::lock_guard lock(BrackwaterKit::RegistryMutex);
      snapshot.registry = BrackwaterKit::GlobalOwnershipRegistry();
    }
    {
      const std::lock_guard lock(BrackwaterKit::ObservationMutex);
      snapshot.observed = BrackwaterKit::GlobalObservedState();
    }
    snapshot.counters = ReadCounters();
    return snapshot;
  }

  void Put(const Snapshot& snapshot) {
    for (std::size_t i = 0; i < ruzadars_.size(); ++i) {
      for (std::size_t p = 0; p < 4; ++p) {
        sim::SetActorDouble(ruzadars_[i], kPropertyNames[p], snapshot.values[i][p]);
      }
    }
    {
      const std::lock_guard lock(BrackwaterKit::RegistryMutex);
      BrackwaterKit::GlobalOwnershipRegistry() = snapshot.registry;
    }
    {
      const std::lock_guard lock(BrackwaterKit::ObservationMutex);
      BrackwaterKit::GlobalObservedState() = snapshot.observed;
    }
    BrackwaterKit::RuntimeCounters& counters = BrackwaterKit::GlobalRuntimeCounters();
    counters.matchEvents = snapshot.counters.matchEvents;
    counters.applied = snapshot.counters.applied;
    counters.restored = snapshot.counters.restored;
    counters.externalReleases = snapshot.counters.externalReleases;
    counters.failures = snapshot.counters.failures;
    counters.reloads = snapshot.counters.reloads;
  }

  // The registry's rows for the given actor, or for every other actor.
  static std::vector<RegistryRow> RowsOf(const BrackwaterKit::OwnershipRegistry& registry, const void* actor,
                                         bool matching) {
    std::vector<RegistryRow> rows;
    for (const BrackwaterKit::OwnershipEntry& entry :
         BrackwaterKit::OwnershipRegistryTestAccess::StoredEntries(registry)) {
      const RegistryRow row = RowOf(entry);
      if ((row.actor == actor) == matching) {
        rows.push_back(row);
      }
    }
    std::sort(rows.begin(), rows.end(), [](const RegistryRow& a, const RegistryRow& b) { return a.actor < b.actor; });
    return rows;
  }

  // `actor`'s values and registry rows in `now` equal those in `expected`,
  // apart from what the faults in `excused` struck.
  void ExpectActorAsIn(std::size_t index, const Snapshot& now, const Snapshot& expected,
                       const std::vector<Step>& excused, const std::string& context) const {
    const AActor* actor = ruzadars_[index];
    bool registryExcused = false;
    for (std::size_t p = 0; p < 4; ++p) {
      bool excusedHere = false;
      for (const Step& step : excused) {
        excusedHere = excusedHere || (step.actor == actor && step.offset == offsets_[p] &&
                                      step.operation != Operation::kRegistryUpdate);
      }
      if (!excusedHere) {
        EXPECT_EQ(now.values[index][p], expected.values[index][p])
            << context << ", Ruzadar " << index << ", property " << p;
      }
    }
    for (const Step& step : excused) {
      registryExcused = registryExcused || (step.actor == actor && step.operation == Operation::kRegistryUpdate);
    }
    if (!registryExcused) {
      EXPECT_EQ(RowsOf(now.registry, actor, true), RowsOf(expected.registry, actor, true))
          << context << ", Ruzadar " << index;
    }
  }

  // Runs `run` from `before` with every first fault and every second fault
  // after it, checking each outcome; `kind` says what a failure may leave.
  void Sweep(Kind kind, const std::function<RunResult()>& run) {
    const Snapshot before = Take();
    FaultInjector injector;

    injector.Arm({});
    const RunResult clean = run();
    ASSERT_EQ(clean.error, "") << "the run fails without a fault";
    ASSERT_EQ(clean.unload.failed, 0U);
    const std::vector<Step> plan = injector.Steps();
    const Snapshot after = Take();
    ASSERT_FALSE(plan.empty());

    std::size_t runs = 0;
    for (std::size_t first = 1; first <= plan.size(); ++first) {
      std::vector<Fault> firstFaults{Fault::kFails};
      if (plan[first - 1].operation == Operation::kWrite) {
        firstFaults.push_back(Fault::kStoresOther);
      }
      for (const Fault firstFault : firstFaults) {
        // Alone, then with each later operation of that run failing as well.
        Put(before);
        injector.Arm({{first, firstFault}});
        run();
        const std::size_t length = injector.Steps().size();
        for (std::size_t second = first; second <= length; ++second) {
          std::vector<ArmedFault> armed{{first, firstFault}};
          if (second > first) {
            armed.push_back({second, Fault::kFails});
          }
          Put(before);
          injector.Arm(armed);
          const RunResult result = run();
          const Snapshot now = Take();
          std::ostringstream context;
          for (const Step& step : injector.Injected()) {
            context << "; " << step;
          }
          const std::vector<Step> undoFaults = UndoFaults(injector.Injected(), injector.Steps(), firstFault);
          if (kind == Kind::kAllOrNothing) {
            CheckAllOrNothing(result, undoFaults, before, now, context.str());
          } else {
            CheckPerActor(result, injector.Injected(), undoFaults, before, after, now, context.str());
          }
          ++runs;
          if (HasFailure()) {
            return;  // one broken position tells enough
          }
        }
      }
    }
    Put(before);
    RecordProperty("runs", static_cast<int>(runs));
    std::printf("swept %zu positions in %zu runs\n", plan.size(), runs);
  }

  // The faults that struck an undo: those after an earlier fault on the same
  // actor (any actor, for an all-or-nothing run, whose undo spans the world),
  // once that earlier fault's own check was over. A write that stores
  // something else is checked by the readback right after it, so a fault on
  // that readback is still part of the commit, not of its undo. An undo
  // reads a value before writing it back; a failed read there only means
  // the write that follows it is made, so it strikes nothing.
  static std::vector<Step> UndoFaults(const std::vector<Step>& injected, const std::vector<Step>& steps,
                                      Fault firstFault) {
    std::vector<Step> undo;
    if (injected.size() < 2) {
      return undo;
    }
    const auto writtenRightAfter = [&steps](const Step& read) {
      return read.operation == Operation::kRead && read.position < steps.size() &&
             steps[read.position].operation == Operation::kWrite && steps[read.position].actor == read.actor &&
             steps[read.position].offset == read.offset;
    };
    const std::size_t checkEnds = injected[0].position + (firstFault == Fault::kStoresOther ? 1 : 0);
    for (std::size_t i = 1; i < injected.size(); ++i) {
      if (injected[i].position > checkEnds && !writtenRightAfter(injected[i])) {
        undo.push_back(injected[i]);
      }
    }
    return undo;
  }

  void CheckAllOrNothing(const RunResult& result, const std::vector<Step>& undoFaults, const Snapshot& before,
                         const Snapshot& now, const std::string& context) const {
    ASSERT_FALSE(result.error.empty()) << context << ": a fault went unnoticed";
    EXPECT_EQ(kMessages.count(result.error), 1U) << context << ": " << result.error;
    EXPECT_EQ(ClaimsIncomplete(result.error), !undoFaults.empty()) << context << ": " << result.error;
    for (std::size_t i = 0; i < ruzadars_.size(); ++i) {
      ExpectActorAsIn(i, now, before, undoFaults, context + ": " + result.error);
    }
    EXPECT_EQ(ObservedOf(now), ObservedOf(before)) << context;
    // Nothing counted as applied (the single-actor run takes back its failure).
    EXPECT_EQ(now.counters, before.counters) << context;
  }

  void CheckPerActor(const RunResult& result, const std::vector<Step>& injected, std::vector<Step> undoFaults,
                     const Snapshot& before, const Snapshot& after, const Snapshot& now,
                     const std::string& context) const {
    EXPECT_EQ(result.error, "") << context;
    // Each actor is its own transaction: a later fault on another actor is
    // that actor's first, not an undo.
    std::erase_if(undoFaults, [&injected](const Step& step) { return step.actor != injected[0].actor; });
    std::set<const void*> failed;
    for (const Step& step : injected) {
      failed.insert(step.actor);
    }
    const bool firstFailureUndoStruck = !undoFaults.empty();
    EXPECT_EQ(result.unload.ruzadars, ruzadars_.size()) << context;
    EXPECT_EQ(result.unload.failed, failed.size()) << context;
    EXPECT_EQ(kMessages.count(result.unload.firstError), 1U) << context << ": " << result.unload.firstError;
    EXPECT_EQ(ClaimsIncomplete(result.unload.firstError), firstFailureUndoStruck)
        << context << ": " << result.unload.firstError;
    for (std::size_t i = 0; i < ruzadars_.size(); ++i) {
      if (failed.count(ruzadars_[i]) != 0) {
        ExpectActorAsIn(i, now, before, undoFaults, context + ": not restored");
      } else {
        ExpectActorAsIn(i, now, after, {}, context + ": restored");
      }
    }
  }

  static ObservedValues ObservedOf(const Snapshot& snapshot) {
    const BrackwaterKit::ObservedState& state = snapshot.observed;
    return {state.hasValues,
            {state.values.progress, state.values.interval, state.values.chance, state.values.healing},
            state.table.progress.classDefault};
  }

  static RunResult Reapply(const ConfigSnapshot& config, MissingWorld strict) {
    RunResult result;
    try {
      BrackwaterKit::ReapplyToWorld(config, strict);
    } catch (const std::exception& error) {
      result.error = error.what();
    }
    return result;
  }

  static constexpr const char* kPropertyNames[] = {"EvolveAmountPerSurge", "EvolveSurgeInterval", "EvolveSurgeChance",
                                                   "EvolveSurgeHealAmount"};
  std::vector<AActor*> ruzadars_;
  std::array<std::int32_t, 4> offsets_ = RuzadarOffsets();
};

// One actor's commit as the spawn hook runs it: an owned Ruzadar (update,
// give back, take over) and a newcomer (take over, and the registry grows).
TEST_F(FaultSweepTest, SingleActorApply) {
  SpawnWorld(2);
  ASSERT_TRUE(BrackwaterKit::ApplyToActor(ruzadars_[0], *ConfigWith(kBefore), ApplyCounting::kUncounted));
  for (AActor* target : ruzadars_) {
    Sweep(Kind::kAllOrNothing, [target] {
      BrackwaterKit::GlobalRuntimeCounters().failures = 0;  // so every failure is logged as #1
      RunResult result;
      if (!BrackwaterKit::ApplyToActor(target, *ConfigWith(kNext), ApplyCounting::kCountAndLog)) {
        // Reported once, as the newest error line.
        EXPECT_EQ(BrackwaterKit::GlobalRuntimeCounters().failures.load(), 1U);
        const std::vector<std::string> errors = PluginLogPayloads(spdlog::level::err);
        const std::string prefix = "Verirez urazaruration failure #1: ";
        result.error = !errors.empty() && errors.back().starts_with(prefix) ? errors.back().substr(prefix.size())
                                                                            : "(not reported)";
        BrackwaterKit::GlobalRuntimeCounters().failures = 0;
      }
      return result;
    });
  }
}

// Start: one Ruzadar still owned from before (kept by an unload that could
// not restore it), already holding the values; two newcomers.
TEST_F(FaultSweepTest, WorldReapplyAtStart) {
  SpawnWorld(3);
  ASSERT_TRUE(BrackwaterKit::ApplyToActor(ruzadars_[1], *ConfigWith(kNext), ApplyCounting::kUncounted));
  Sweep(Kind::kAllOrNothing, [] { return Reapply(ConfigWith(kNext), MissingWorld::kNothingToDo); });
}

// Reload: three owned Ruzadars, one of whose intervals someone else changed
// (released, not written), and a newcomer.
TEST_F(FaultSweepTest, WorldReapplyAtReload) {
  SpawnWorld(3);
  ASSERT_EQ(BrackwaterKit::ReapplyToWorld(ConfigWith(kBefore), MissingWorld::kRefused).matched, 3U);
  sim::SetActorDouble(ruzadars_[1], kPropertyNames[1], 200.0);
  ruzadars_.push_back(SpawnRuzadar());
  Sweep(Kind::kAllOrNothing, [] { return Reapply(ConfigWith(kNext), MissingWorld::kRefused); });
}

// Unload: four owned Ruzadars, one changed by someone else; each is given
// back on its own.
TEST_F(FaultSweepTest, WorldReapplyAtUnload) {
  SpawnWorld(4);
  ASSERT_EQ(BrackwaterKit::ReapplyToWorld(ConfigWith(kNext), MissingWorld::kRefused).matched, 4U);
  ASSERT_EQ(BrackwaterKit::ReapplyToWorld(ConfigWith(kBefore), MissingWorld::kRefused).matched, 4U);
  sim::SetActorDouble(ruzadars_[2], kPropertyNames[1], 200.0);
  Sweep(Kind::kPerActor, [] {
    RunResult result;
    result.unload = BrackwaterKit::RestoreWorldAtUnload(BrackwaterKit::MakeDisabledConfig());
    return result;
  });
}

}  // namespace
}  // namespace runtime_testing
