// What the plugin benchmarks stand on: configurations, a world of a given
// size and share of exact Ruzadars, and the plugin's spawn hook installed as
// Plugin_Init installs it. Every call into the simulation made from here is
// inside a host scope, so allocations it makes count as the host's.
//
// Usage:
//   const int ruzadars = benchutil::BuildWorld(10000, 10);  // 10 % Ruzadars
//   benchutil::TakeOverWorld(benchutil::Snapshot(4.0));
//   const benchutil::PluginSpawnHook hook;  // spawns now run the plugin
#pragma once

#include <cstdint>
#include <span>

#include <benchmark/benchmark.h>

#include <API/ARK/Ark.h>
#include "config/config.h"

namespace benchutil {

// A configuration with this growth multiplier, enabled or not.
BrackwaterKit::ConfigSnapshot Snapshot(double growthMultiplier, bool enabled = true);

// Replaces the world by one of `creatures` dinos, one in every
// 100 / `ruzadarPercent` an exact Ruzadar and the others raptors, spawned
// without BeginPlay (nobody owns them yet). Returns the number of Ruzadars.
int BuildWorld(int creatures, int ruzadarPercent);

// Reapplies `config` to the world (taking over every Ruzadar), then counts
// the owned actors, which sweeps what earlier worlds left. Returns that count.
std::uint64_t TakeOverWorld(const BrackwaterKit::ConfigSnapshot& config);

// Spawning and BeginPlay as the game does them, inside a host scope.
AActor* SpawnWithoutBeginPlay(UClass* cls);
void BeginPlay(AActor* actor);
void DestroyAndCollect(AActor* actor);

// Times one Ruzadar BeginPlay per iteration. Creating actors is the engine's
// business and stays out of the time: they are made `batch.size()` at a time
// with the clock stopped, each batch destroying the one before. The last
// batch is left alive in `batch`.
void BeginPlayRuzadarsInBatches(benchmark::State& state, std::span<AActor*> batch);

// What the plugin has counted so far: taken before a timed loop, it lets the
// benchmark check afterwards that every apply it timed succeeded, since a
// failed apply costs time too and would pass for work.
struct AppliedSoFar {
  std::uint64_t applied = 0;
  std::uint64_t failures = 0;
};
AppliedSoFar CountedSoFar();

// Unless, since `before`, exactly `applies` counted applies succeeded and
// nothing failed: reports the difference with state.SkipWithError (which
// fails the run) and returns false.
bool ExpectApplies(benchmark::State& state, const AppliedSoFar& before, std::uint64_t applies);

// The plugin's BeginPlay detour installed, and around it an outer detour
// that leaves the host scope while the plugin runs (the game's body, reached
// through the plugin, opens its own). Removed again on destruction.
class PluginSpawnHook {
 public:
  PluginSpawnHook();
  ~PluginSpawnHook();
  PluginSpawnHook(const PluginSpawnHook&) = delete;
  PluginSpawnHook& operator=(const PluginSpawnHook&) = delete;
};

}  // namespace benchutil
