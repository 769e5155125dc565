// A fault that is not the guard's must reach whatever the host had installed
// before the guard's first use, exactly as if the guard were not there: a
// handler function (with or without signal information), the default action
// (the process dies by that very signal) or "ignore" (which the kernel
// overrules for a real fault but honours for a sent signal). A signal sent
// from outside with kill() (an operator, a watchdog) is never taken for a
// fault of the guard's, and a host handler that asked for its alternate
// signal stack still runs on it.
//
// The handler also has to outlive a dlclose of the module that installed it.
//
// Each case runs in a child process. The death-test style "threadsafe"
// re-executes the test binary, so the child installs the host's disposition
// first and the guard afterwards, as a host that loads the plugin would.
#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "evolution/raw_memory.h"
#include "faulting_memory.h"

namespace BrackwaterKit {
namespace {

using raw_memory_testing::FileTailMapping;
using raw_memory_testing::MappedPages;

enum class Previous { kSigInfoHandler, kAltStackHandler, kPlainHandler, kErrnoHandler, kDefault, kIgnore };
// A fault, raise() (si_code SI_TKILL) or kill() from outside (si_code SI_USER, 0).
enum class Arrival { kFault, kSent, kKilled };

constexpr int kSigInfoHandlerExit = 3;
constexpr int kPlainHandlerExit = 4;
constexpr int kSurvivedExit = 5;
constexpr int kGuardFailedExit = 90;

const char* volatile expectedFaultAddress = nullptr;

void Say(const char* text) {
  (void)!write(STDERR_FILENO, text, std::strlen(text));
}

const char* NameOf(int signal) {
  return signal == SIGBUS ? "SIGBUS" : "SIGSEGV";
}

void HostSigInfoHandler(int signal, siginfo_t* info, void*) {
  Say("host siginfo handler: ");
  Say(NameOf(signal));
  if (info->si_code > 0 && info->si_addr == expectedFaultAddress) {
    Say(" at the faulting address");
  }
  Say("\n");
  _exit(kSigInfoHandlerExit);
}

// The host's alternate signal stack, as one that survives stack overflows
// keeps; roomy, since the sanitizers' handlers run on it before ours.
alignas(16) char hostAlternateStack[1024 * 1024];

void HostAltStackHandler(int signal, siginfo_t*, void*) {
  // The frame address, not a local's: AddressSanitizer may move locals off
  // the machine stack.
  const auto* frame = static_cast<const char*>(__builtin_frame_address(0));
  const bool onAlternateStack = frame >= hostAlternateStack && frame < hostAlternateStack + sizeof hostAlternateStack;
  Say("host handler: ");
  Say(NameOf(signal));
  Say(onAlternateStack ? " on its alternate stack\n" : " on another stack\n");
  _exit(kSigInfoHandlerExit);
}

void HostPlainHandler(int signal) {
  Say("host plain handler: ");
  Say(NameOf(signal));
  Say("\n");
  _exit(kPlainHandlerExit);
}

// A handler that returns having changed errno, as many library calls in a
// handler would.
void HostErrnoHandler(int) {
  errno = EDOM;
}

void InstallHostDisposition(int signal, Previous previous) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  switch (previous) {
    case Previous::kSigInfoHandler:
      action.sa_sigaction = &HostSigInfoHandler;
      action.sa_flags = SA_SIGINFO;
      break;
    case Previous::kAltStackHandler: {
      stack_t alternate{};
      alternate.ss_sp = hostAlternateStack;
      alternate.ss_size = sizeof hostAlternateStack;
      sigaltstack(&alternate, nullptr);
      action.sa_sigaction = &HostAltStackHandler;
      action.sa_flags = SA_SIGINFO | SA_ONSTACK;
      break;
    }
    case Previous::kPlainHandler:
      action.sa_handler = &HostPlainHandler;
      break;
    case Previous::kErrnoHandler:
      action.sa_handler = &HostErrnoHandler;
      break;
    case Previous::kDefault:
      action.sa_handler = SIG_DFL;
      break;
    case Previous::kIgnore:
      action.sa_handler = SIG_IGN;
      break;
  }
  sigaction(signal, &action, nullptr);
}

struct ForwardingCase {
  const char* name;
  int signal;
  Previous previous;
  Arrival arrival;
  int exitCode;  // 0: the child must be killed by `signal` instead
  const char* message;
};

void PrintTo(const ForwardingCase& c, std::ostream* os) {
  *os << c.name;
}

// Runs in the child: the host's disposition, then a guarded fault (which the
// guard must absorb), then the same fault or a sent signal outside the guard.
[[noreturn]] void RunHost(const ForwardingCase& c) {
  const rlimit noCoreDump{0, 0};
  setrlimit(RLIMIT_CORE, &noCoreDump);
  InstallHostDisposition(c.signal, c.previous);

  MappedPages pages(1);
  pages.Protect(0, raw_memory_testing::PageAccess::kNone);
  FileTailMapping file;
  char* faulting = (c.signal == SIGBUS ? file.Beyond() : pages.Page(0)) + 8;

  double out = 0.0;
  if (ReadRawDouble(faulting - 8, 8, &out)) {
    Say("the guarded read did not fail\n");
    _exit(kGuardFailedExit);
  }
  if (c.arrival == Arrival::kFault) {
    expectedFaultAddress = faulting;
    out = *reinterpret_cast<volatile double*>(faulting);
  }
  // What the interrupted code had in errno is what it finds afterwards.
  errno = ENOTTY;
  if (c.arrival == Arrival::kSent) {
    raise(c.signal);
  } else if (c.arrival == Arrival::kKilled) {
    kill(getpid(), c.signal);
  }
  Say(errno == ENOTTY ? "the host survived, errno kept\n" : "the host survived, errno changed\n");
  _exit(kSurvivedExit);
}

// Re-executing the binary gives every child a guard that is not installed yet.
class ChildProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

class FaultForwardingTest : public ChildProcessTest, public ::testing::WithParamInterface<ForwardingCase> {};

TEST_P(FaultForwardingTest, ReachesTheHostsPreviousDisposition) {
  const ForwardingCase c = GetParam();
  const auto expectedEnd = [c](int status) {
    return c.exitCode != 0 ? WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode
                           : WIFSIGNALED(status) && WTERMSIG(status) == c.signal;
  };
  EXPECT_EXIT(RunHost(c), expectedEnd, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Dispositions, FaultForwardingTest,
    ::testing::Values(
        ForwardingCase{"SegvFaultToSigInfoHandler", SIGSEGV, Previous::kSigInfoHandler, Arrival::kFault,
                       kSigInfoHandlerExit, "host siginfo handler: SIGSEGV at the faulting address"},
        ForwardingCase{"BusFaultToSigInfoHandler", SIGBUS, Previous::kSigInfoHandler, Arrival::kFault,
                       kSigInfoHandlerExit, "host siginfo handler: SIGBUS at the faulting address"},
        ForwardingCase{"SegvFaultToPlainHandler", SIGSEGV, Previous::kPlainHandler, Arrival::kFault, kPlainHandlerExit,
                       "host plain handler: SIGSEGV"},
        ForwardingCase{"BusFaultToPlainHandler", SIGBUS, Previous::kPlainHandler, Arrival::kFault, kPlainHandlerExit,
                       "host plain handler: SIGBUS"},
        ForwardingCase{"SegvFaultUnderDefaultKills", SIGSEGV, Previous::kDefault, Arrival::kFault, 0, ""},
        ForwardingCase{"BusFaultUnderDefaultKills", SIGBUS, Previous::kDefault, Arrival::kFault, 0, ""},
        ForwardingCase{"SegvFaultUnderIgnoreStillKills", SIGSEGV, Previous::kIgnore, Arrival::kFault, 0, ""},
        ForwardingCase{"SentSegvToSigInfoHandler", SIGSEGV, Previous::kSigInfoHandler, Arrival::kSent,
                       kSigInfoHandlerExit, "host siginfo handler: SIGSEGV\n"},
        ForwardingCase{"SentSegvUnderDefaultKills", SIGSEGV, Previous::kDefault, Arrival::kSent, 0, ""},
        ForwardingCase{"SentSegvUnderIgnoreIsIgnored", SIGSEGV, Previous::kIgnore, Arrival::kSent, kSurvivedExit,
                       "the host survived"},
        ForwardingCase{"SentSegvToHandlerThatChangesErrno", SIGSEGV, Previous::kErrnoHandler, Arrival::kSent,
                       kSurvivedExit, "the host survived, errno kept"},
        ForwardingCase{"KilledSegvToSigInfoHandler", SIGSEGV, Previous::kSigInfoHandler, Arrival::kKilled,
                       kSigInfoHandlerExit, "host siginfo handler: SIGSEGV\n"},
        ForwardingCase{"KilledSegvUnderDefaultKills", SIGSEGV, Previous::kDefault, Arrival::kKilled, 0, ""},
        ForwardingCase{"KilledSegvUnderIgnoreIsIgnored", SIGSEGV, Previous::kIgnore, Arrival::kKilled, kSurvivedExit,
                       "the host survived"},
        ForwardingCase{"SegvFaultToAltStackHandler", SIGSEGV, Previous::kAltStackHandler, Arrival::kFault,
                       kSigInfoHandlerExit, "host handler: SIGSEGV on its alternate stack"},
        ForwardingCase{"BusFaultToAltStackHandler", SIGBUS, Previous::kAltStackHandler, Arrival::kFault,
                       kSigInfoHandlerExit, "host handler: SIGBUS on its alternate stack"}),
    [](const ::testing::TestParamInfo<ForwardingCase>& info) { return std::string(info.param.name); });

// Runs in the child: the host's handler, then a module that faults under its
// own guard and is closed, then a fault outside any guard.
[[noreturn]] void RunHostThatClosesTheGuardModule() {
  InstallHostDisposition(SIGSEGV, Previous::kSigInfoHandler);
  MappedPages pages(1);
  pages.Protect(0, raw_memory_testing::PageAccess::kNone);

  void* module = dlopen(RAW_MEMORY_GUARD_MODULE, RTLD_NOW | RTLD_LOCAL);
  const auto guardedReadFails =
      module != nullptr ? reinterpret_cast<bool (*)(const void*)>(dlsym(module, "GuardedReadFails")) : nullptr;
  if (guardedReadFails == nullptr || !guardedReadFails(pages.Page(0))) {
    Say("the module's guarded read did not fail\n");
    _exit(kGuardFailedExit);
  }
  dlclose(module);

  expectedFaultAddress = pages.Page(0);
  (void)*reinterpret_cast<volatile double*>(pages.Page(0));
  Say("the host survived\n");
  _exit(kSurvivedExit);
}

TEST_F(ChildProcessTest, ForwardingOutlivesTheGuardsModule) {
  EXPECT_EXIT(RunHostThatClosesTheGuardModule(), ::testing::ExitedWithCode(kSigInfoHandlerExit),
              "host siginfo handler: SIGSEGV at the faulting address");
}

}  // namespace
}  // namespace BrackwaterKit
