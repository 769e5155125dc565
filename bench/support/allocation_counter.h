// Heap allocations by side of the host boundary. The benchmark binary
// replaces the global operator new (every form), so every allocation in the
// process passes here; one made while the thread is inside a host scope
// (sim/engine/host_call_scope.h) is the host's, any other one made while
// counting is on is the plugin's. Benchmarks keep their own loop free of
// allocations and put their direct calls into the simulation in a scope.
//
// Usage:
//   benchutil::AllocationWindow window;
//   for (auto _ : state) { ... }
//   window.Report(state, itemsPerIteration);
#pragma once

#include <cstdint>

#include <benchmark/benchmark.h>

namespace benchutil {

struct AllocationCounts {
  std::uint64_t plugin = 0;
  std::uint64_t host = 0;
};

// Counted since the process started, on every thread.
AllocationCounts CountedAllocations() noexcept;

// Counts from construction to Report, which sets the counters "allocs" (the
// plugin's) and "host_allocs" per item, an item being one iteration times
// `itemsPerIteration`.
class AllocationWindow {
 public:
  AllocationWindow() noexcept;
  void Report(benchmark::State& state, double itemsPerIteration = 1.0) const;

 private:
  AllocationCounts start_;
};

}  // namespace benchutil
