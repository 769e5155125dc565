// A Ruzadar's spawn through the plugin's hook with 0, 1k and 100k actors
// already owned: its BeginPlay, where the plugin identifies it and applies
// to it before and after the game's own BeginPlay. Creating the actor is the
// engine's business and stays out of the time: actors are made and destroyed
// in batches of 100 with the clock stopped. Destroyed ones leave stale
// registry entries behind, as dead creatures do on a server, so the sweeps
// they cost are in the time. Ratios are to the spawn with none owned, and
// that one's to the same BeginPlay without the plugin.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "bench/support/bench_main.h"
#include "bench/support/plugin_world.h"
#include "config/current_config.h"
#include "sim/engine/engine.h"

namespace {

constexpr std::size_t kBatch = 100;

// The framework calls a benchmark several times while it settles the
// iteration count, and a world of 100k takes a while to build: keep the last.
void OwnedWorld(int owned) {
  static int built = -1;
  if (owned != built) {
    benchutil::BuildWorld(owned, 100);
    benchutil::TakeOverWorld(benchutil::Snapshot(4.0));
    built = owned;
  }
}

void SpawnRuzadars(benchmark::State& state, int owned, bool withPlugin) {
  BrackwaterKit::PublishConfig(benchutil::Snapshot(4.0));
  OwnedWorld(owned);
  std::unique_ptr<benchutil::PluginSpawnHook> hook;
  if (withPlugin) {
    hook = std::make_unique<benchutil::PluginSpawnHook>();
  }

  std::array<AActor*, kBatch> batch{};
  const benchutil::AppliedSoFar before = benchutil::CountedSoFar();
  const benchutil::AllocationWindow allocations;
  benchutil::BeginPlayRuzadarsInBatches(state, batch);
  allocations.Report(state);
  // Each spawn through the plugin is one counted apply; without it, none.
  benchutil::ExpectApplies(state, before, withPlugin ? state.iterations() : 0);
  // Leaves the world with as many owned as it had.
  for (AActor* actor : batch) {
    if (actor != nullptr) {
      benchutil::DestroyAndCollect(actor);
    }
  }
}

std::string Name(int owned) {
  return "ruzadar_spawn/owned:" + std::to_string(owned);
}

void RegisterAll(bool smoke) {
  const std::vector<int> owned = smoke ? std::vector<int>{0, 100} : std::vector<int>{0, 1000, 100000};
  benchutil::Register(
      "ruzadar_spawn/without_plugin", [](benchmark::State& state) { SpawnRuzadars(state, 0, false); }, "");
  for (const int count : owned) {
    benchutil::Register(
        Name(count), [count](benchmark::State& state) { SpawnRuzadars(state, count, true); },
        count == 0 ? "ruzadar_spawn/without_plugin" : Name(0));
  }
}

const benchutil::Registration registration(&RegisterAll);

}  // namespace
