// What the plugin costs each creature that begins play: identifying it, and
// the apply that runs twice per Ruzadar (verify the four properties, read
// them, look up ownership, derive, commit, publish). Measured on the
// simulated host, whose own costs bench/sim_host_bench.cpp records.
//
// Seen on the 2-vCPU development machine (RelWithDebInfo, GCC 12, quiet),
// median of 3: identify a Ruzadar 629 ns, another species 477 ns (mostly the
// host's Blueprint text), apply to an owned Ruzadar 751 ns, apply with a
// write 758 ns. A Ruzadar's spawn costs one identification and two applies.
#include <benchmark/benchmark.h>

#include "bench/support/plugin_world.h"
#include "config/config.h"
#include "evolution/ruzadar_identification.h"
#include "runtime/actor_apply.h"
#include "sim/engine/engine.h"
#include "sim/host/sim_host.h"

namespace {

// A reset rebuilds the classes, so the class is picked after it.
AActor* FreshWorldWith(UClass* sim::StandardClasses::*cls) {
  sim::ResetSimulation();
  sim::CreateWorld();
  return sim::SpawnActorWithoutBeginPlay(sim::Classes().*cls);
}

void BM_IdentifyRuzadar(benchmark::State& state) {
  AActor* ruzadar = FreshWorldWith(&sim::StandardClasses::ruzadar);
  if (!BrackwaterKit::IsExactRuzadar(ruzadar)) {
    state.SkipWithError("a Ruzadar was not identified");
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(BrackwaterKit::IsExactRuzadar(ruzadar));
  }
}
BENCHMARK(BM_IdentifyRuzadar);

void BM_IdentifyOtherSpecies(benchmark::State& state) {
  AActor* raptor = FreshWorldWith(&sim::StandardClasses::raptor);
  if (BrackwaterKit::IsExactRuzadar(raptor)) {
    state.SkipWithError("a raptor was taken for a Ruzadar");
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(BrackwaterKit::IsExactRuzadar(raptor));
  }
}
BENCHMARK(BM_IdentifyOtherSpecies);

// The common case after the first apply: the actor already holds the
// configured values, so nothing is written but everything is verified.
void BM_ApplyToOwnedRuzadar(benchmark::State& state) {
  AActor* ruzadar = FreshWorldWith(&sim::StandardClasses::ruzadar);
  const BrackwaterKit::Config config;
  BrackwaterKit::ApplyToActor(ruzadar, config, BrackwaterKit::ApplyCounting::kUncounted);
  const benchutil::AppliedSoFar before = benchutil::CountedSoFar();
  for (auto _ : state) {
    benchmark::DoNotOptimize(BrackwaterKit::ApplyToActor(ruzadar, config, BrackwaterKit::ApplyCounting::kCountAndLog));
  }
  benchutil::ExpectApplies(state, before, state.iterations());
}
BENCHMARK(BM_ApplyToOwnedRuzadar);

// A whole spawn through the hook is measured by the server; here the apply
// that writes: alternate two configurations so every call changes progress.
void BM_ApplyWithWrite(benchmark::State& state) {
  AActor* ruzadar = FreshWorldWith(&sim::StandardClasses::ruzadar);
  BrackwaterKit::Config slow;
  BrackwaterKit::Config fast;
  fast.GrowthMultiplier = 8.0;
  bool useFast = false;
  const benchutil::AppliedSoFar before = benchutil::CountedSoFar();
  for (auto _ : state) {
    useFast = !useFast;
    benchmark::DoNotOptimize(
        BrackwaterKit::ApplyToActor(ruzadar, useFast ? fast : slow, BrackwaterKit::ApplyCounting::kCountAndLog));
  }
  benchutil::ExpectApplies(state, before, state.iterations());
}
BENCHMARK(BM_ApplyWithWrite);

}  // namespace
