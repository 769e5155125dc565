// What it costs to take one configuration snapshot: the spawn hook does it
// once per creature that begins play. Four ways of keeping a shared_ptr in a
// shared slot are compared with the slot the plugin ships (AcquireConfig),
// alone and with two threads reading at once.
//
// The shared main (bench/support/bench_main.h) starts and joins a thread
// before anything is measured: until a process has had a second thread,
// libstdc++ counts shared_ptr references without atomic instructions, and
// every figure would look better than it does inside a server.
//
// Measured on a 2-vCPU x86-64 Debian 12 machine, GCC 12, RelWithDebInfo
// (-O2), otherwise idle (1-minute load below 0.5): four runs of
//   --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
// Wall time per acquire in ns, the range of the four runs' medians:
//
//   candidate                               1 thread   2 threads
//   std::mutex + copy                       24.1-25.9   35.1-38.9
//   std::shared_mutex, shared lock + copy   21.8-24.0    121-213
//   std::atomic_load / std::atomic_store    28.4-29.7   43.4-50.0
//   std::atomic<std::shared_ptr> (C++20)    19.8-22.9    159-249
//   AcquireConfig() (std::mutex + copy)     26.2-29.2   40.0-50.5
//
// Alone, all four cost within a few nanoseconds of each other; with two
// readers the plain mutex is the cheapest, and both the reader-writer lock and
// libstdc++ 12's atomic<shared_ptr> fall far behind. So CurrentConfig holds
// its snapshot behind a std::mutex. AcquireConfig costs a few nanoseconds more
// than the bare slot: it is an out-of-line call that also checks the guard of
// the function-local static holding the process-wide slot.
#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include <benchmark/benchmark.h>

#include "config/config.h"
#include "config/current_config.h"

namespace BrackwaterKit {
namespace {

ConfigSnapshot DefaultSnapshot() {
  return std::make_shared<const Config>();
}

class MutexSlot {
 public:
  ConfigSnapshot Acquire() const {
    const std::lock_guard lock(mutex_);
    return snapshot_;
  }

 private:
  mutable std::mutex mutex_;
  ConfigSnapshot snapshot_ = DefaultSnapshot();
};

class SharedMutexSlot {
 public:
  ConfigSnapshot Acquire() const {
    const std::shared_lock lock(mutex_);
    return snapshot_;
  }

 private:
  mutable std::shared_mutex mutex_;
  ConfigSnapshot snapshot_ = DefaultSnapshot();
};

class AtomicFunctionsSlot {
 public:
  ConfigSnapshot Acquire() const { return std::atomic_load(&snapshot_); }

 private:
  ConfigSnapshot snapshot_ = DefaultSnapshot();
};

class AtomicSharedPtrSlot {
 public:
  ConfigSnapshot Acquire() const { return snapshot_.load(); }

 private:
  std::atomic<ConfigSnapshot> snapshot_{DefaultSnapshot()};
};

// Each benchmark thread takes snapshots from the one slot all threads share,
// and reads a field so that the copy cannot be optimised away.
template <typename Slot>
void BM_Acquire(benchmark::State& state) {
  static Slot slot;
  for (auto _ : state) {
    const ConfigSnapshot snapshot = slot.Acquire();
    benchmark::DoNotOptimize(snapshot->GrowthMultiplier);
  }
}

void BM_AcquireConfig(benchmark::State& state) {
  for (auto _ : state) {
    const ConfigSnapshot snapshot = AcquireConfig();
    benchmark::DoNotOptimize(snapshot->GrowthMultiplier);
  }
}

BENCHMARK_TEMPLATE(BM_Acquire, MutexSlot)->Threads(1)->Threads(2)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Acquire, SharedMutexSlot)->Threads(1)->Threads(2)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Acquire, AtomicFunctionsSlot)->Threads(1)->Threads(2)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Acquire, AtomicSharedPtrSlot)->Threads(1)->Threads(2)->UseRealTime();
BENCHMARK(BM_AcquireConfig)->Threads(1)->Threads(2)->UseRealTime();

}  // namespace
}  // namespace BrackwaterKit
