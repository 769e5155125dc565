// The status line with 0, 1k and 100k owned actors. Its "owned-actors" count
// resolves every entry of the registry (an entry whose actor died must not
// count), so this is the one plugin path whose cost grows with what the
// plugin owns; the ratios to the empty registry show by how much.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "bench/support/bench_main.h"
#include "bench/support/plugin_world.h"
#include "commands/status_report.h"
#include "config/current_config.h"

namespace {

// The framework calls a benchmark several times while it settles the
// iteration count, and a world of 100k takes a while to build: keep the last.
std::uint64_t OwnedWorld(int owned) {
  static int built = -1;
  static std::uint64_t taken = 0;
  if (owned != built) {
    benchutil::BuildWorld(owned, 100);
    taken = benchutil::TakeOverWorld(benchutil::Snapshot(4.0));
    built = owned;
  }
  return taken;
}

void StatusLine(benchmark::State& state, int owned) {
  BrackwaterKit::PublishConfig(benchutil::Snapshot(4.0));
  if (OwnedWorld(owned) != static_cast<std::uint64_t>(owned)) {
    state.SkipWithError("the world was not taken over");
    return;
  }
  const benchutil::AllocationWindow allocations;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BrackwaterKit::BuildStatusText());
  }
  allocations.Report(state);
}

std::string Name(int owned) {
  return "status/owned:" + std::to_string(owned);
}

void RegisterAll(bool smoke) {
  const std::vector<int> owned = smoke ? std::vector<int>{0, 100} : std::vector<int>{0, 1000, 100000};
  for (const int count : owned) {
    benchutil::Register(
        Name(count), [count](benchmark::State& state) { StatusLine(state, count); }, count == 0 ? "" : Name(0));
  }
}

const benchutil::Registration registration(&RegisterAll);

}  // namespace
