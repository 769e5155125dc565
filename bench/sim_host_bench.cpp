// What the simulated host costs the plugin on its hot paths: resolving a
// field (about twenty per apply), a property lookup through FName, the class
// Blueprint text (once per spawned dino), the actor query of a world
// reapply, and a spawn through the BeginPlay slot. The plugin's own
// benchmarks run over these, so they should stay small beside its work.
//
// Seen on the 2-vCPU development machine (RelWithDebInfo, GCC 12), CPU time,
// median of 3, while other builds kept the load near 10 (wall time ~3x):
//   field address 2.8 ns, property lookup 107 ns, Blueprint text 366 ns,
//   query of 100 actors 1.3 us, spawn + destroy + collect 5.8 us.
#include <benchmark/benchmark.h>

#include <string>

#include <API/ARK/Ark.h>
#include "sim/engine/engine.h"
#include "sim/engine/engine_names.h"
#include "sim/host/sim_host.h"

namespace {

void BM_FieldAddress(benchmark::State& state) {
  sim::ResetSimulation();
  UClass* cls = sim::Classes().ruzadar;
  // Built once, as the plugin builds its names.
  const std::string name(sim::names::kPropertiesSize);
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetAddress(cls, name));
  }
}
BENCHMARK(BM_FieldAddress);

void BM_FindPropertyByName(benchmark::State& state) {
  sim::ResetSimulation();
  UClass* cls = sim::Classes().ruzadarChild;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cls->FindPropertyByName(FName("EvolveSurgeHealAmount", FNAME_Add)));
  }
}
BENCHMARK(BM_FindPropertyByName);

void BM_ClassBlueprint(benchmark::State& state) {
  sim::ResetSimulation();
  UClass* cls = sim::Classes().ruzadar;
  for (auto _ : state) {
    FString text = AsaApi::GetApiUtils().GetClassBlueprint(cls);
    benchmark::DoNotOptimize(*text);
  }
}
BENCHMARK(BM_ClassBlueprint);

void BM_GetAllActorsOfClass(benchmark::State& state) {
  sim::ResetSimulation();
  sim::CreateWorld();
  for (int i = 0; i < state.range(0); ++i) {
    sim::SpawnActor(i % 2 == 0 ? sim::Classes().ruzadar : sim::Classes().raptor);
  }
  for (auto _ : state) {
    TArray<AActor*> actors;
    UGameplayStatics::GetAllActorsOfClass(sim::CurrentWorld(), sim::Classes().dino, &actors);
    benchmark::DoNotOptimize(actors.GetData());
  }
  sim::ResetSimulation();
}
BENCHMARK(BM_GetAllActorsOfClass)->Arg(100);

void BM_SpawnAndCollect(benchmark::State& state) {
  sim::ResetSimulation();
  sim::CreateWorld();
  for (auto _ : state) {
    AActor* actor = sim::SpawnActor(sim::Classes().ruzadar);
    sim::DestroyActor(actor);
    sim::CollectGarbage();
  }
  sim::ResetSimulation();
}
BENCHMARK(BM_SpawnAndCollect);

}  // namespace
