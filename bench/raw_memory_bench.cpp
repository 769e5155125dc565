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

template <typename Read>
void RunRead(benchmark::State& state, Read read, const char* object) {
  double out = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(read(object, Pages::kOffset, &out));
    benchmark::DoNotOptimize(out);
  }
}

void BM_PlainLoad(benchmark::State& state) {
  const char* object = TestPages().valid;
  for (auto _ : state) {
    benchmark::DoNotOptimize(*reinterpret_cast<const volatile double*>(object + Pages::kOffset));
  }
}
BENCHMARK(BM_PlainLoad);

void BM_SafeFetchRead(benchmark::State& state) {
  RunRead(state, BrackwaterKit::ReadRawDouble, TestPages().valid);
}
BENCHMARK(BM_SafeFetchRead)->Threads(1)->Threads(2);
const benchutil::Baseline safeFetchReadBaseline("BM_SafeFetchRead/threads:1", "BM_PlainLoad");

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

void BM_SafeFetchWrite(benchmark::State& state) {
  char* object = TestPages().valid;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BrackwaterKit::WriteRawDouble(object, Pages::kOffset, 0.75));
  }
}
BENCHMARK(BM_SafeFetchWrite);

void BM_SigsetjmpMaskRead(benchmark::State& state) {
  const ScopedJumpHandler handler(0);
  RunRead(state, JumpGuardedRead<1>, TestPages().valid);
}
BENCHMARK(BM_SigsetjmpMaskRead);

void BM_SigsetjmpNoMaskRead(benchmark::State& state) {
  const ScopedJumpHandler handler(SA_NODEFER);
  RunRead(state, JumpGuardedRead<0>, TestPages().valid);
}
BENCHMARK(BM_SigsetjmpNoMaskRead);

void BM_ProcessVmReadvRead(benchmark::State& state) {
  RunRead(state, ProcessVmRead, TestPages().valid);
}
BENCHMARK(BM_ProcessVmReadvRead);

void BM_SafeFetchReadFault(benchmark::State& state) {
  RunRead(state, BrackwaterKit::ReadRawDouble, TestPages().faulting);
}
BENCHMARK(BM_SafeFetchReadFault);

void BM_SafeFetchWriteFault(benchmark::State& state) {
  char* object = TestPages().faulting;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BrackwaterKit::WriteRawDouble(object, Pages::kOffset, 0.75));
  }
}
BENCHMARK(BM_SafeFetchWriteFault);

void BM_SigsetjmpMaskReadFault(benchmark::State& state) {
  const ScopedJumpHandler handler(0);
  RunRead(state, JumpGuardedRead<1>, TestPages().faulting);
}
BENCHMARK(BM_SigsetjmpMaskReadFault);

void BM_SigsetjmpNoMaskReadFault(benchmark::State& state) {
  const ScopedJumpHandler handler(SA_NODEFER);
  RunRead(state, JumpGuardedRead<0>, TestPages().faulting);
}
BENCHMARK(BM_SigsetjmpNoMaskReadFault);

void BM_ProcessVmReadvReadFault(benchmark::State& state) {
  RunRead(state, ProcessVmRead, TestPages().faulting);
}
BENCHMARK(BM_ProcessVmReadvReadFault);

}  // namespace
