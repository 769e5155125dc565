// The fault guard on Linux: two tiny accessors written in assembly, so the
// address of the one instruction that touches memory in each is known, and a
// SIGSEGV/SIGBUS handler that, when the CPU faulted on exactly one of those
// instructions, moves the interrupted instruction pointer to that accessor's
// failure exit. The valid path costs a call and a load or store: no jump
// buffer, no signal-mask system call, no thread-local state. The handler only
// reads constants and the previous actions, so it is thread-safe and never
// allocates. It also works under ASan and TSan, whose handlers pass a
// synchronous fault straight to ours with the real context.
#if !defined(__linux__) || !defined(__x86_64__)
#  error "fault_guard_linux.cpp holds x86-64 assembly; write a guarded accessor for this platform"
#endif

#include <dlfcn.h>
#include <signal.h>
#include <ucontext.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>

#include "evolution/fault_guard.h"

// Each accessor is a leaf that leaves the stack alone, so its failure exit can
// simply return. The load hands back a two-word struct, which the x86-64 ABI
// returns in RAX (the word) and RDX (1 when loaded, 0 after a fault); the
// caller stores it, so the sanitizers still see every write to our memory.
asm(R"(
    .pushsection .text
    .p2align 4
    .globl  brackwater_guarded_load64
    .hidden brackwater_guarded_load64
    .globl  brackwater_guarded_load64_access
    .hidden brackwater_guarded_load64_access
    .globl  brackwater_guarded_load64_fault
    .hidden brackwater_guarded_load64_fault
    .type   brackwater_guarded_load64, @function
brackwater_guarded_load64:
    .cfi_startproc
brackwater_guarded_load64_access:
    movq    (%rdi), %rax
    movl    $1, %edx
    ret
brackwater_guarded_load64_fault:
    xorl    %eax, %eax
    xorl    %edx, %edx
    ret
    .cfi_endproc
    .size   brackwater_guarded_load64, . - brackwater_guarded_load64

    .p2align 4
    .globl  brackwater_guarded_store64
    .hidden brackwater_guarded_store64
    .globl  brackwater_guarded_store64_access
    .hidden brackwater_guarded_store64_access
    .globl  brackwater_guarded_store64_fault
    .hidden brackwater_guarded_store64_fault
    .type   brackwater_guarded_store64, @function
brackwater_guarded_store64:
    .cfi_startproc
brackwater_guarded_store64_access:
    movq    %rsi, (%rdi)
    movl    $1, %eax
    ret
brackwater_guarded_store64_fault:
    xorl    %eax, %eax
    ret
    .cfi_endproc
    .size   brackwater_guarded_store64, . - brackwater_guarded_store64
    .popsection
)");

namespace BrackwaterKit {

extern "C" {
struct GuardedWord {
  std::uint64_t value;
  std::uint64_t loaded;
};
[[gnu::visibility("hidden")]] GuardedWord brackwater_guarded_load64(const void* source) noexcept;
[[gnu::visibility("hidden")]] bool brackwater_guarded_store64(void* destination, std::uint64_t value) noexcept;
[[gnu::visibility("hidden")]] extern const char brackwater_guarded_load64_access[];
[[gnu::visibility("hidden")]] extern const char brackwater_guarded_load64_fault[];
[[gnu::visibility("hidden")]] extern const char brackwater_guarded_store64_access[];
[[gnu::visibility("hidden")]] extern const char brackwater_guarded_store64_fault[];
}

namespace {

struct Resumption {
  const char* access;
  const char* failureExit;
};

constexpr Resumption kResumptions[] = {
    {brackwater_guarded_load64_access, brackwater_guarded_load64_fault},
    {brackwater_guarded_store64_access, brackwater_guarded_store64_fault},
};

struct PreviousActions {
  struct sigaction segv;
  struct sigaction bus;
};

PreviousActions recordedActions;
// Published before our handler goes in, so a handler running on any thread
// sees the recorded actions complete.
std::atomic<const PreviousActions*> previousActions{nullptr};

// A signal sent with kill() or raise() has si_code <= 0; the CPU's faults
// (including SI_KERNEL for a non-canonical address) are positive.
bool RaisedByFault(const siginfo_t* info) noexcept {
  return info->si_code > 0;
}

// Hands a signal that is not ours to whatever was installed before us, as if
// we had never been there.
void ForwardToPrevious(int signal, siginfo_t* info, void* context) noexcept {
  const PreviousActions* recorded = previousActions.load(std::memory_order_acquire);
  const struct sigaction& previous = signal == SIGBUS ? recorded->bus : recorded->segv;
  if ((previous.sa_flags & SA_SIGINFO) != 0) {
    previous.sa_sigaction(signal, info, context);
    return;
  }
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
    return;
  }
  // "Ignore" only ever applied to a sent signal: the kernel forces the
  // default action on a fault whatever the disposition.
  if (previous.sa_handler == SIG_IGN && !RaisedByFault(info)) {
    return;
  }
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  sigaction(signal, &defaultAction, nullptr);
  // A fault re-executes its instruction on return and dies there with its
  // own signal information; a sent signal has to be sent again. It stays
  // pending until this handler returns and unblocks it.
  if (!RaisedByFault(info)) {
    raise(signal);
  }
}

void OnFaultSignal(int signal, siginfo_t* info, void* context) {
  if (RaisedByFault(info)) {
    // The saved instruction pointer is a register's value, a number; the
    // labels are addresses, compared and stored as that number.
    greg_t& instruction = static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP];
    for (const Resumption& resumption : kResumptions) {
      if (instruction == std::bit_cast<greg_t>(resumption.access)) {
        instruction = std::bit_cast<greg_t>(resumption.failureExit);
        return;
      }
    }
  }
  const int savedErrno = errno;
  ForwardToPrevious(signal, info, context);
  errno = savedErrno;
}

// The handler is code of whatever module holds this file. Once it is
// installed that module must stay mapped: after a dlclose the next fault
// anywhere in the process would jump into nothing. The extra reference is
// deliberately never released. Any address inside the module names it to
// dladdr; the recorded actions are this file's own.
void KeepThisModuleLoaded() noexcept {
  Dl_info module{};
  if (dladdr(&recordedActions, &module) != 0 && module.dli_fname != nullptr) {
    dlopen(module.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}

// Out of line, so the check in front of every access stays small enough to
// inline.
[[gnu::noinline, gnu::cold]] bool InstallHandler() noexcept {
  KeepThisModuleLoaded();
  if (sigaction(SIGSEGV, nullptr, &recordedActions.segv) != 0 ||
      sigaction(SIGBUS, nullptr, &recordedActions.bus) != 0) {
    return false;
  }
  previousActions.store(&recordedActions, std::memory_order_release);
  struct sigaction ours {};
  ours.sa_sigaction = &OnFaultSignal;
  // SA_ONSTACK: a host that handles stack overflow on an alternate stack
  // still gets that stack when we forward its fault.
  ours.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&ours.sa_mask);
  return sigaction(SIGSEGV, &ours, nullptr) == 0 && sigaction(SIGBUS, &ours, nullptr) == 0;
}

// Installed on first use rather than at load, so that handlers the host sets
// up while starting are already in place to be forwarded to.
bool GuardInstalled() noexcept {
  static const bool installed = InstallHandler();
  return installed;
}

}  // namespace

bool GuardedLoad64(const void* source, std::uint64_t* value) noexcept {
  if (!GuardInstalled()) {
    return false;
  }
  const GuardedWord word = brackwater_guarded_load64(source);
  if (word.loaded == 0) {
    return false;
  }
  *value = word.value;
  return true;
}

bool GuardedStore64(void* destination, std::uint64_t value) noexcept {
  return GuardInstalled() && brackwater_guarded_store64(destination, value);
}

}  // namespace BrackwaterKit
