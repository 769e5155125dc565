// The main every benchmark binary shares: reads --smoke and --summary, runs
// the suites, and ends with a summary of every benchmark, its time, the
// ratio to the baseline it names (measured in the same run) and the heap
// allocations the plugin made per operation.
//
//   --smoke     the registration functions get smoke=true and register small
//               sizes only: CI proves the benchmarks still run, and asserts
//               nothing about time
//   --summary   print only the summary rows (scripts/bench joins them)
//
// The program exits with 1, naming each failure on stderr, when a benchmark
// reports an error (State::SkipWithError: it measured the wrong thing), a
// run has no iteration, or no benchmark ran at all; so a smoke test fails.
//
// Usage:
//   void RegisterAll(bool smoke) {
//     benchutil::Register("spawn/owned:0", &BM_Spawn, "");
//     benchutil::Register("spawn/owned:1000", &BM_Spawn1k, "spawn/owned:0");
//   }
//   const benchutil::Registration registration(&RegisterAll);
// Benchmarks registered with BENCHMARK name theirs with benchutil::Baseline.
#pragma once

#include <functional>
#include <string>

#include <benchmark/benchmark.h>

namespace benchutil {

using BenchmarkFunction = std::function<void(benchmark::State&)>;

// Registers `function` as `name`, compared with `baseline` ("" for none).
benchmark::internal::Benchmark* Register(const std::string& name, BenchmarkFunction function,
                                         const std::string& baseline);

// For a benchmark registered with the BENCHMARK macro (full run name).
struct Baseline {
  Baseline(const std::string& name, const std::string& baseline);
};

// Runs `registerAll` from main, once the command line has been read.
struct Registration {
  explicit Registration(void (*registerAll)(bool smoke));
};

// Reports time per item instead of per iteration, `items` per iteration
// (Ruzadars in a reapply): sets the counter "items".
void ReportItems(benchmark::State& state, double items);

}  // namespace benchutil
