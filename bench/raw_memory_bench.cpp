// The cost of a guarded raw access, valid and faulting, beside the ways of
// guarding it that were weighed on Linux. Every apply makes about twenty
// guarded accesses, so the valid path is what counts; a fault is rare.
//
// Candidates (the rejected ones live only here, so the comparison can be
// rerun):
//   PlainLoad          no guard at all: the floor
//   SafeFetch          what src/ uses (fault_guard_linux.cpp): an assembly
//                      accessor whose faulting instruction the signal handler
//                      resumes at a failure exit; measured through the public
//                      ReadRawDouble / WriteRawDouble (argument checks
//                      included) and through GuardedLoad64 alone
//   SigsetjmpMask      sigsetjmp(buf, 1) + handler that siglongjmps through a
//                      thread-local (volatile) jump buffer pointer
//   SigsetjmpNoMask    sigsetjmp(buf, 0) + the same handler with SA_NODEFER
//   ProcessVmReadv     process_vm_readv on our own pid, no handler
//
// Seen on the 2-vCPU x86-64 build machine (GCC 12, RelWithDebInfo, glibc
// 2.36), `raw_memory_bench --benchmark_repetitions=5`, medians, machine
// otherwise quiet (wall time matched CPU time):
//                                  valid          fault
//   PlainLoad                      0.22 ns        -
//   SafeFetch ReadRawDouble        2.3 ns         1.2 us
//   SafeFetch WriteRawDouble       1.9 ns         1.2 us
//   SafeFetch guard alone          1.3 ns         -
//   SafeFetch read, 2 threads      2.3 ns CPU per read on each thread
//   SigsetjmpMask                 94 ns           1.07 us
//   SigsetjmpNoMask                3.7 ns         0.88 us
//   ProcessVmReadv               350 ns           0.28 us
// SafeFetch is kept: the fastest guarded valid access, with no thread-local
// state and no system call, and it holds under ASan and TSan. SigsetjmpNoMask
// does not: built with -fsanitize=thread, a small program using it died by
// SIGSEGV on its guarded faults (TSan runs handlers with every signal
// blocked, and a jump without restoring the mask leaves SIGSEGV blocked).
// A fault costs about as much as with any signal-based guard and is rare.
#include <benchmark/benchmark.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "bench/support/bench_main.h"
#include "evolution/fault_guard.h"
#include "evolution/raw_memory.h"

namespace {

// One readable-writable page holding a double at kOffset, one page that
// refuses every access.
struct Pages {
  static constexpr std::int32_t kOffset = 64;

  Pages() {
    const long pageSize = sysconf(_SC_PAGESIZE);
    void* base = mmap(nullptr, 2 * static_cast<std::size_t>(pageSize), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
      std::abort();
    }
    valid = static_cast<char*>(base);
    faulting = valid + pageSize;
    mprotect(faulting, static_cast<std::size_t>(pageSize), PROT_NONE);
    const double value = 0.75;
    std::memcpy(valid + kOffset, &value, sizeof value);
  }

  char* valid;
  char* faulting;
};

const Pages& TestPages() {
  static const Pages pages;
  return pages;
}

// --- the jump-buffer candidates ---------------------------------------------

// volatile: GCC at -O2 otherwise drops the store of the slot before the access.
thread_local sigjmp_buf* volatile activeJump = nullptr;
struct sigaction previousSegv;

void JumpOutOfFault(int signal, siginfo_t* info, void* context) {
  if (sigjmp_buf* jump = activeJump) {
    siglongjmp(*jump, 1);
  }
  if ((previousSegv.sa_flags & SA_SIGINFO) != 0) {
    previousSegv.sa_sigaction(signal, info, context);
  } else {
    sigaction(signal, &previousSegv, nullptr);  // the fault repeats under it
  }
}

// Puts the jump handler in front for one benchmark and takes it out again.
class ScopedJumpHandler {
 public:
  explicit ScopedJumpHandler(int extraFlags) {
    struct sigaction action {};
    action.sa_sigaction = &JumpOutOfFault;
    action.sa_flags = SA_SIGINFO | extraFlags;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &previousSegv);
  }
  ~ScopedJumpHandler() { sigaction(SIGSEGV, &previousSegv, nullptr); }
  ScopedJumpHandler(const ScopedJumpHandler&) = delete;
  ScopedJumpHandler& operator=(const ScopedJumpHandler&) = delete;
};

template <int SaveMask>
bool JumpGuardedRead(const void* object, std::int32_t offset, double* out) {
  sigjmp_buf jump;
  if (sigsetjmp(jump, SaveMask) != 0) {
    activeJump = nullptr;
    return false;
  }
  activeJump = &jump;
  const double value = *reinterpret_cast<const volatile double*>(static_cast<const char*>(object) + offset);
  activeJump = nullptr;
  *out = value;
  return true;
}

// --- the system-call candidate ----------------------------------------------

bool ProcessVmRead(const void* object, std::int32_t offset, double* out) {
  static const pid_t self = getpid();
  double value = 0.0;
  iovec local{&value, sizeof value};
  iovec remote{const_cast<char*>(static_cast<const char*>(object)) + offset, sizeof value};
  // A partial copy (a value straddling into a bad page) is a failure too.
  if (process_vm_readv(self, &local, 1, &remote, 1, 0) != static_cast<ssize_t>(sizeof value)) {
    return false;
  }
  *out = value;
  return true;
}

// --- benchmarks ---------------------------------------------------------------

void BM_PlainLoad(benchmark::State& state) {
  const char* object = TestPages().valid;
  for (auto _ : state) {
    benchmark::DoNotOptimize(*reinterpret_cast<const volatile double*>(object + Pages::kOffset));
  }
}
BENCHMARK(BM_PlainLoad);

// The guard alone, without the accessor's argument checks.
void BM_SafeFetchGuardOnlyLoad(benchmark::State& state) {
  const char* address = TestPages().valid + Pages::kOffset;
  std::uint64_t word = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BrackwaterKit::GuardedLoad64(address, &word));
    benchmark::DoNotOptimize(word);
  }
}
BENCHMARK(BM_SafeFetchGuardOnlyLoad);

constexpr int kNoHandler = -1;

// A guarded read of a double: true with the value, or false after a fault.
using GuardedRead = bool (*)(const void* object, std::int32_t offset, double* out);

struct ReadGuard {
  const char* name;  // BM_<name>Read on the valid page, BM_<name>ReadFault on the other
  GuardedRead read;
  int handlerFlags;  // the jump handler's extra sigaction flags, or kNoHandler
  bool twoThreads;   // the valid read also on two threads at once
};

const ReadGuard kReadGuards[] = {
    {"SafeFetch", &BrackwaterKit::ReadRawDouble, kNoHandler, true},
    {"SigsetjmpMask", &JumpGuardedRead<1>, 0, false},
    {"SigsetjmpNoMask", &JumpGuardedRead<0>, SA_NODEFER, false},
    {"ProcessVmReadv", &ProcessVmRead, kNoHandler, false},
};

// Each access is timed on the valid page and on the faulting one.
struct Target {
  const char* suffix;
  char* (*object)();
  bool succeeds;
};

const Target kTargets[] = {
    {"", [] { return TestPages().valid; }, true},
    {"Fault", [] { return TestPages().faulting; }, false},
};

void TimeRead(benchmark::State& state, const ReadGuard& guard, const Target& target) {
  std::optional<ScopedJumpHandler> handler;
  if (guard.handlerFlags != kNoHandler) {
    handler.emplace(guard.handlerFlags);
  }
  const char* object = target.object();
  double out = 0.0;
  bool read = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(read = guard.read(object, Pages::kOffset, &out));
    benchmark::DoNotOptimize(out);
  }
  if (read != target.succeeds || (read && out != 0.75)) {
    state.SkipWithError(target.succeeds ? "the valid read failed or read something else"
                                        : "the faulting read succeeded");
  }
}

void TimeWrite(benchmark::State& state, const Target& target) {
  char* object = target.object();
  bool written = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(written = BrackwaterKit::WriteRawDouble(object, Pages::kOffset, 0.75));
  }
  if (written != target.succeeds) {
    state.SkipWithError(target.succeeds ? "the valid write failed" : "the faulting write succeeded");
  }
}

void RegisterAll(bool /*smoke*/) {
  for (const Target& target : kTargets) {
    for (const ReadGuard& guard : kReadGuards) {
      benchmark::internal::Benchmark* timed = benchutil::Register(
          std::string("BM_") + guard.name + "Read" + target.suffix,
          [&guard, &target](benchmark::State& state) { TimeRead(state, guard, target); }, "");
      if (guard.twoThreads && target.succeeds) {
        timed->Threads(1)->Threads(2);
      }
    }
    benchutil::Register(
        std::string("BM_SafeFetchWrite") + target.suffix,
        [&target](benchmark::State& state) { TimeWrite(state, target); }, "");
  }
}
const benchutil::Registration registration(&RegisterAll);
const benchutil::Baseline safeFetchReadBaseline("BM_SafeFetchRead/threads:1", "BM_PlainLoad");

}  // namespace
