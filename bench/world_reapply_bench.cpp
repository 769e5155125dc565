// A reload's world reapply over worlds of 1k, 10k and 100k creatures with 1 %
// and 10 % exact Ruzadars: one that changes every Ruzadar (the growth
// multiplier alternates between 4 and 8) and one that changes none (the
// configuration in force, again). Time is per Ruzadar; each world's ratio is
// to the 1k world of the same kind, so it shows how the cost per Ruzadar
// grows with the world. Allocations are per Ruzadar. A last one reapplies to
// a world of 16,000 Ruzadars only.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/allocation_counter.h"
#include "bench/support/bench_main.h"
#include "bench/support/plugin_world.h"
#include "runtime/world_reapply.h"

namespace {

// Building a 100k world takes a while, and the framework calls a benchmark
// several times while it settles the iteration count: keep the last world.
int WorldOf(int creatures, int ruzadarPercent) {
  static int builtCreatures = -1;
  static int builtPercent = -1;
  static int ruzadars = 0;
  if (creatures != builtCreatures || ruzadarPercent != builtPercent) {
    ruzadars = benchutil::BuildWorld(creatures, ruzadarPercent);
    builtCreatures = creatures;
    builtPercent = ruzadarPercent;
  }
  return ruzadars;
}

void Reapply(benchmark::State& state, int creatures, int ruzadarPercent, bool changeAll) {
  const int ruzadars = WorldOf(creatures, ruzadarPercent);
  const BrackwaterKit::ConfigSnapshot four = benchutil::Snapshot(4.0);
  const BrackwaterKit::ConfigSnapshot eight = benchutil::Snapshot(8.0);
  benchutil::TakeOverWorld(four);

  const auto expectedChanged = static_cast<std::uint32_t>(changeAll ? ruzadars : 0);
  bool useEight = false;
  const benchutil::AllocationWindow allocations;
  for (auto _ : state) {
    useEight = changeAll && !useEight;
    const BrackwaterKit::ReapplyResult result =
        BrackwaterKit::ReapplyToWorld(useEight ? eight : four, BrackwaterKit::MissingWorld::kRefused);
    if (result.changed != expectedChanged) {
      state.SkipWithError("the reapply did not change what it was meant to");
      break;
    }
  }
  allocations.Report(state, ruzadars);
  benchutil::ReportItems(state, ruzadars);
}

std::string Name(const char* change, int percent, int creatures) {
  return std::string("reapply/changes:") + change + "/ruzadars:" + std::to_string(percent) +
         "%/world:" + std::to_string(creatures);
}

void RegisterAll(bool smoke) {
  const std::vector<int> worlds = smoke ? std::vector<int>{1000, 2000} : std::vector<int>{1000, 10000, 100000};
  for (const int percent : {1, 10}) {
    for (const int creatures : worlds) {
      for (const bool changeAll : {true, false}) {
        const char* change = changeAll ? "all" : "none";
        const std::string baseline = creatures == worlds.front() ? "" : Name(change, percent, worlds.front());
        benchutil::Register(
            Name(change, percent, creatures),
            [=](benchmark::State& state) { Reapply(state, creatures, percent, changeAll); }, baseline)
            ->Unit(benchmark::kMicrosecond);
      }
    }
  }
  // A reload of 16,000 Ruzadars and nothing else, as on a server where
  // `sim.spawn ruzadar 1000` ran sixteen times.
  const int onlyRuzadars = smoke ? 1000 : 16000;
  benchutil::Register(
      Name("all", 100, onlyRuzadars), [=](benchmark::State& state) { Reapply(state, onlyRuzadars, 100, true); }, "")
      ->Unit(benchmark::kMicrosecond);
}

const benchutil::Registration registration(&RegisterAll);

}  // namespace
