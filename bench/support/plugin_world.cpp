/*
 * Builds the simulated worlds and spawn paths the plugin benchmarks run on, wrapping each direct
 * call into the simulation in a HostCallScope so its allocations count as the host's.
 * PluginSpawnHook reverses this for the plugin alone: its outer detour drops the depth to zero
 * while the plugin's detour runs. CountedSoFar and ExpectApplies read the plugin's runtime
 * counters so a benchmark can check that every apply it timed succeeded.
 */
#include "bench/support/plugin_world.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include <API/ARK/Ark.h>
#include "config/current_config.h"
#include "plugin/spawn_hook.h"
#include "plugin/spawn_hook_state.h"
#include "runtime/ownership_registry.h"
#include "runtime/runtime_counters.h"
#include "runtime/world_reapply.h"
#include "sim/engine/engine.h"
#include "sim/engine/host_call_scope.h"
#include "support/engine_names.h"

namespace benchutil {
namespace {

// Where the BeginPlay hook chain continues after PluginSideBeginPlay; SetHook fills it in.
EngineFunctions::DinoBeginPlay pluginDetour = nullptr;

// The plugin's stretch of a BeginPlay: whatever allocates here, outside the
// host's own calls, is the plugin's.
void PluginSideBeginPlay(APrimalDinoCharacter* dino) {
  int& depth = sim::HostCallDepth();
  // The saved depth is put back afterwards so the scope the caller opened stays balanced.
  const int outside = std::exchange(depth, 0);
  pluginDetour(dino);
  depth = outside;
}

}  // namespace

BrackwaterKit::ConfigSnapshot Snapshot(double growthMultiplier, bool enabled) {
  BrackwaterKit::Config config;
  config.GrowthMultiplier = growthMultiplier;
  config.Enabled = enabled;
  return std::make_shared<const BrackwaterKit::Config>(std::move(config));
}

int BuildWorld(int creatures, int ruzadarPercent) {
  const sim::HostCallScope scope;
  if (sim::CurrentWorld() != nullptr) {
    sim::DestroyWorld();
  }
  sim::CreateWorld();
  // Integer division gives the stride: 10 % gives every = 10, so indices 0, 10, 20 and so on are
  // Ruzadars and 10,000 creatures yield 1,000 of them.
  const int every = 100 / ruzadarPercent;
  int ruzadars = 0;
  for (int i = 0; i < creatures; ++i) {
    const bool ruzadar = i % every == 0;
    sim::SpawnActorWithoutBeginPlay(ruzadar ? sim::Classes().ruzadar : sim::Classes().raptor);
    ruzadars += ruzadar ? 1 : 0;
  }
  return ruzadars;
}

std::uint64_t TakeOverWorld(const BrackwaterKit::ConfigSnapshot& config) {
  BrackwaterKit::ReapplyToWorld(config, BrackwaterKit::MissingWorld::kRefused);
  // The owned-actor count is taken under the plugin's registry mutex.
  const std::lock_guard lock(BrackwaterKit::RegistryMutex);
  return BrackwaterKit::CountOwnedActors();
}

AActor* SpawnWithoutBeginPlay(UClass* cls) {
  const sim::HostCallScope scope;
  return sim::SpawnActorWithoutBeginPlay(cls);
}

void BeginPlay(AActor* actor) {
  const sim::HostCallScope scope;
  sim::BeginPlay(actor);
}

void DestroyAndCollect(AActor* actor) {
  const sim::HostCallScope scope;
  sim::DestroyActor(actor);
  sim::CollectGarbage();
}

void BeginPlayRuzadarsInBatches(benchmark::State& state, std::span<AActor*> batch) {
  // Starting at the end makes the first iteration build the first batch; entries still null at
  // that point are only filled, not destroyed.
  std::size_t next = batch.size();
  for (auto _ : state) {
    // With a batch of 4, iterations 1 to 4 begin play on entries 0 to 3 and iteration 5 rebuilds
    // the batch with the clock stopped.
    if (next == batch.size()) {
      state.PauseTiming();
      for (AActor*& actor : batch) {
        if (actor != nullptr) {
          DestroyAndCollect(actor);
        }
        actor = SpawnWithoutBeginPlay(sim::Classes().ruzadar);
      }
      next = 0;
      state.ResumeTiming();
    }
    BeginPlay(batch[next++]);
  }
}

AppliedSoFar CountedSoFar() {
  const BrackwaterKit::RuntimeCounters& counters = BrackwaterKit::GlobalRuntimeCounters();
  return {counters.applied.load(), counters.failures.load()};
}

bool ExpectApplies(benchmark::State& state, const AppliedSoFar& before, std::uint64_t applies) {
  const AppliedSoFar now = CountedSoFar();
  // A matching success count is not enough: any new failure also fails the run.
  if (now.applied - before.applied == applies && now.failures == before.failures) {
    return true;
  }
  // For example "3 of 5 applies succeeded, 2 failed".
  const std::string error = std::to_string(now.applied - before.applied) + " of " + std::to_string(applies) +
                            " applies succeeded, " + std::to_string(now.failures - before.failures) + " failed";
  state.SkipWithError(error.c_str());
  return false;
}

PluginSpawnHook::PluginSpawnHook() {
  AsaApi::IHooks& hooks = AsaApi::GetHooks();
  // The plugin's detour goes in first, its original stored in the spawn hook state;
  // PluginSideBeginPlay, installed second on the same function, sits outside it and calls on
  // through pluginDetour.
  auto** original = reinterpret_cast<void**>(&BrackwaterKit::GlobalSpawnHookState().BeginPlayOriginal);
  if (!hooks.SetHook(EngineNames::kDinoBeginPlay, reinterpret_cast<void*>(&BrackwaterKit::BeginPlayDetour), original) ||
      !hooks.SetHook(EngineNames::kDinoBeginPlay, reinterpret_cast<void*>(&PluginSideBeginPlay),
                     reinterpret_cast<void**>(&pluginDetour))) {
    // Throwing here keeps any benchmark from timing spawns that bypass the plugin.
    throw std::runtime_error("benchmark: could not install the BeginPlay hooks");
  }
}

PluginSpawnHook::~PluginSpawnHook() {
  AsaApi::IHooks& hooks = AsaApi::GetHooks();
  // Removed in the reverse order of installation.
  hooks.DisableHook(EngineNames::kDinoBeginPlay, reinterpret_cast<void*>(&PluginSideBeginPlay));
  hooks.DisableHook(EngineNames::kDinoBeginPlay, reinterpret_cast<void*>(&BrackwaterKit::BeginPlayDetour));
}

}  // namespace benchutil
