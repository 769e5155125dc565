// Two benchmarks on the shared main, one of which reports a wrong result:
// bench/support/check_bench_failure.cmake runs them to prove that a
// benchmark's error fails the program while a correct one passes.
#include <benchmark/benchmark.h>

#include "bench/support/bench_main.h"

namespace {

void Correct(benchmark::State& state) {
  int value = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(++value);
  }
}

void WrongResult(benchmark::State& state) {
  for (auto _ : state) {
    state.SkipWithError("the result was wrong");
    break;
  }
}

void RegisterAll(bool) {
  benchutil::Register("probe/correct", &Correct, "");
  benchutil::Register("probe/wrong_result", &WrongResult, "probe/correct");
}
const benchutil::Registration registration(&RegisterAll);

}  // namespace
