// Heap allocations the plugin makes, counted apart from the host's: per
// BeginPlay of another species, per Ruzadar spawn and per Ruzadar in a world
// reapply that changes every Ruzadar. The counting allocator (bench/support)
// sees every allocation in the process and books the ones made inside the
// host's or the game's own code to the host. Time ratios are to the bare
// BeginPlay; the columns that matter here are "allocs" and "host".
#include <benchmark/benchmark.h>

#include <array>

#include "bench/support/allocation_counter.h"
#include "bench/support/bench_main.h"
#include "bench/support/plugin_world.h"
#include "config/current_config.h"
#include "runtime/world_reapply.h"
#include "sim/engine/engine.h"

namespace {

void BareBeginPlay(benchmark::State& state) {
  benchutil::BuildWorld(0, 100);
  AActor* raptor = benchutil::SpawnWithoutBeginPlay(sim::Classes().raptor);
  const benchutil::AllocationWindow allocations;
  for (auto _ : state) {
    benchutil::BeginPlay(raptor);
  }
  allocations.Report(state);
}

void NonRuzadarSpawn(benchmark::State& state) {
  benchutil::BuildWorld(0, 100);
  AActor* raptor = benchutil::SpawnWithoutBeginPlay(sim::Classes().raptor);
  BrackwaterKit::PublishConfig(benchutil::Snapshot(4.0));
  const benchutil::PluginSpawnHook hook;
  const benchutil::AppliedSoFar before = benchutil::CountedSoFar();
  const benchutil::AllocationWindow allocations;
  for (auto _ : state) {
    benchutil::BeginPlay(raptor);
  }
  allocations.Report(state);
  // Identified as another species: nothing applied, nothing failed.
  benchutil::ExpectApplies(state, before, 0);
}

// Fresh Ruzadars, made and destroyed in batches with the clock stopped (the
// engine's allocations for them are the host's either way).
void RuzadarSpawn(benchmark::State& state) {
  benchutil::BuildWorld(0, 100);
  BrackwaterKit::PublishConfig(benchutil::Snapshot(4.0));
  const benchutil::PluginSpawnHook hook;
  std::array<AActor*, 100> batch{};
  const benchutil::AppliedSoFar before = benchutil::CountedSoFar();
  const benchutil::AllocationWindow allocations;
  benchutil::BeginPlayRuzadarsInBatches(state, batch);
  allocations.Report(state);
  benchutil::ExpectApplies(state, before, state.iterations());
}

void ReapplyPerRuzadar(benchmark::State& state, int creatures) {
  const int ruzadars = benchutil::BuildWorld(creatures, 10);
  const BrackwaterKit::ConfigSnapshot four = benchutil::Snapshot(4.0);
  const BrackwaterKit::ConfigSnapshot eight = benchutil::Snapshot(8.0);
  benchutil::TakeOverWorld(four);
  bool useEight = false;
  BrackwaterKit::ReapplyResult last;
  const benchutil::AllocationWindow allocations;
  for (auto _ : state) {
    useEight = !useEight;
    benchmark::DoNotOptimize(
        last = BrackwaterKit::ReapplyToWorld(useEight ? eight : four, BrackwaterKit::MissingWorld::kRefused));
  }
  allocations.Report(state, ruzadars);
  // A reapply throws when it fails; one that succeeds changed every Ruzadar.
  if (last.matched != static_cast<std::uint32_t>(ruzadars) || last.changed != last.matched) {
    state.SkipWithError("the reapply did not change every Ruzadar");
  }
  benchutil::ReportItems(state, ruzadars);
}

void RegisterAll(bool smoke) {
  benchutil::Register("allocations/bare_begin_play", &BareBeginPlay, "");
  benchutil::Register("allocations/non_ruzadar_spawn", &NonRuzadarSpawn, "allocations/bare_begin_play");
  benchutil::Register("allocations/ruzadar_spawn", &RuzadarSpawn, "allocations/bare_begin_play");
  const int creatures = smoke ? 1000 : 10000;
  benchutil::Register(
      "allocations/reapply_per_ruzadar/world:" + std::to_string(creatures),
      [creatures](benchmark::State& state) { ReapplyPerRuzadar(state, creatures); }, "")
      ->Unit(benchmark::kMicrosecond);
}

const benchutil::Registration registration(&RegisterAll);

}  // namespace
