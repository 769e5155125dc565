/*
 * Shared main for the benchmark binaries: registration functions queued by static Registration
 * objects run once the command line has been read, every run passes through SummaryReporter, and
 * its Finalize prints each row's time per item, the ratio to its named baseline and the per-item
 * allocation counters. Baselines, keyed by full run name, is the state shared between registration
 * and reporting. An error in a run, a run without iterations, or no run at all makes the exit
 * status 1.
 */
#include "bench/support/bench_main.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace benchutil {
namespace {

// Function-local statics, so Registration and Baseline objects constructed during static
// initialization in other files find the containers already built.
std::map<std::string, std::string>& Baselines() {
  static std::map<std::string, std::string> baselines;
  return baselines;
}

std::vector<void (*)(bool)>& Registrations() {
  static std::vector<void (*)(bool)> registrations;
  return registrations;
}

struct Row {
  std::string name;
  double nanoseconds = 0;  // per item
  bool hasAllocations = false;
  double allocations = 0;
  double hostAllocations = 0;
};

// For example 1500 ns prints "1.50 us" and 2.5e6 ns prints "2.50 ms".
std::string FormatTime(double nanoseconds) {
  char text[32];
  if (nanoseconds < 1e3) {
    std::snprintf(text, sizeof text, "%.2f ns", nanoseconds);
  } else if (nanoseconds < 1e6) {
    std::snprintf(text, sizeof text, "%.2f us", nanoseconds / 1e3);
  } else if (nanoseconds < 1e9) {
    std::snprintf(text, sizeof text, "%.2f ms", nanoseconds / 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.2f s", nanoseconds / 1e9);
  }
  return text;
}

// Keeps what the summary needs from every run, and passes the runs on to the
// console unless only the summary is wanted.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  explicit SummaryReporter(bool summaryOnly) : summaryOnly_(summaryOnly) {}

  // In summary-only mode nothing is printed, yet returning true lets the runs go ahead.
  bool ReportContext(const Context& context) override {
    return summaryOnly_ || ConsoleReporter::ReportContext(context);
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) {
        failures_.push_back(run.benchmark_name() + ": " + run.error_message);
        continue;
      }
      // Aggregate runs such as the mean or median of repetitions get no row; only iteration runs
      // do.
      if (run.run_type != Run::RT_Iteration) {
        continue;
      }
      if (run.iterations == 0) {
        failures_.push_back(run.benchmark_name() + ": ran no iteration");
        continue;
      }
      Row row;
      row.name = run.benchmark_name();
      // CPU time: on a shared machine it moves far less than wall time, and
      // every benchmark here runs on one thread without waiting.
      row.nanoseconds = run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      // The adjusted time is in the run's own unit, so 2.5 ms becomes 2.5e6 ns; an "items" counter
      // of 1000 then makes it 2500 ns per item.
      if (const auto items = run.counters.find("items"); items != run.counters.end() && items->second.value > 0) {
        row.nanoseconds /= items->second.value;
      }
      // Allocation columns are filled only for benchmarks that reported through an
      // AllocationWindow; a missing host counter reads as 0.
      if (const auto allocs = run.counters.find("allocs"); allocs != run.counters.end()) {
        row.hasAllocations = true;
        row.allocations = allocs->second.value;
        const auto host = run.counters.find("host_allocs");
        row.hostAllocations = host != run.counters.end() ? host->second.value : 0;
      }
      rows_.push_back(row);
    }
    if (!summaryOnly_) {
      ConsoleReporter::ReportRuns(runs);
    }
  }

  void Finalize() override {
    if (!summaryOnly_) {
      ConsoleReporter::Finalize();
      // No header in summary-only mode, so scripts read rows alone.
      std::printf("\n%-58s %12s %10s %8s %8s\n", "benchmark", "time", "ratio", "allocs", "host");
    }
    for (const Row& row : rows_) {
      std::string ratio = "-";
      // The baseline row is found by name among this run's rows, and if several share that name
      // the last one wins. 1200 ns against a 400 ns baseline prints "3.00x".
      const auto baseline = Baselines().find(row.name);
      if (baseline != Baselines().end()) {
        for (const Row& other : rows_) {
          if (other.name == baseline->second && other.nanoseconds > 0) {
            char text[32];
            std::snprintf(text, sizeof text, "%.2fx", row.nanoseconds / other.nanoseconds);
            ratio = text;
          }
        }
      }
      char allocs[32] = "-";
      char host[32] = "-";
      if (row.hasAllocations) {
        std::snprintf(allocs, sizeof allocs, "%.2f", row.allocations);
        std::snprintf(host, sizeof host, "%.2f", row.hostAllocations);
      }
      std::printf("%-58s %12s %10s %8s %8s\n", row.name.c_str(), FormatTime(row.nanoseconds).c_str(), ratio.c_str(),
                  allocs, host);
    }
    // Flushed first so that the failures on stderr follow the table instead of interleaving with
    // it.
    std::fflush(stdout);
    for (const std::string& failure : failures_) {
      std::fprintf(stderr, "benchmark failed: %s\n", failure.c_str());
    }
  }

  // A benchmark that reports a wrong result measured the wrong thing: the
  // run has to fail, not just leave a row out.
  bool Failed() const { return !failures_.empty(); }

 private:
  bool summaryOnly_;
  std::vector<Row> rows_;
  std::vector<std::string> failures_;
};

// Removes our own flags from argv; true when `flag` was there.
bool TakeFlag(int& argc, char** argv, const char* flag) {
  bool found = false;
  // Index 0, the program name, is always kept; every copy of the flag is dropped and the remaining
  // arguments close up in order.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) {
      found = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return found;
}

}  // namespace

benchmark::internal::Benchmark* Register(const std::string& name, BenchmarkFunction function,
                                         const std::string& baseline) {
  // An empty baseline leaves no entry, so that row's ratio prints "-".
  if (!baseline.empty()) {
    Baselines()[name] = baseline;
  }
  // Returned so callers can chain settings such as Unit.
  return benchmark::RegisterBenchmark(name.c_str(), [function](benchmark::State& state) { function(state); });
}

Baseline::Baseline(const std::string& name, const std::string& baseline) {
  Baselines()[name] = baseline;
}

Registration::Registration(void (*registerAll)(bool smoke)) {
  Registrations().push_back(registerAll);
}

void ReportItems(benchmark::State& state, double items) {
  state.counters["items"] = items;
}

}  // namespace benchutil

int main(int argc, char** argv) {
  // libstdc++ counts shared_ptr references without atomic instructions until
  // a process has had a second thread; a server always has, so measure so.
  std::thread([] {}).join();

  // Taken out before Initialize, which would otherwise leave them in argv for
  // ReportUnrecognizedArguments to reject.
  const bool smoke = benchutil::TakeFlag(argc, argv, "--smoke");
  const bool summaryOnly = benchutil::TakeFlag(argc, argv, "--summary");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  // Run only now, so each registration function receives the parsed smoke flag.
  for (void (*registerAll)(bool) : benchutil::Registrations()) {
    registerAll(smoke);
  }
  benchutil::SummaryReporter reporter(summaryOnly);
  const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Zero runs, for instance from a filter that matched nothing, counts as a failure so a smoke
  // test cannot pass without running anything.
  if (ran == 0) {
    std::fprintf(stderr, "no benchmark ran\n");
    return 1;
  }
  return reporter.Failed() ? 1 : 0;
}
