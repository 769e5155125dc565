// runtime_probe.dll (runtime_probe.h): reports what the runtime does with
// its objects to the program that loaded it.
#include "runtime_probe.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace {

void Record(const std::string& event) {
  static const auto recorder = reinterpret_cast<runtime_probe::Recorder>(
      ::GetProcAddress(::GetModuleHandleW(nullptr), runtime_probe::kRecorderName));
  if (recorder != nullptr) {
    recorder(event.c_str());
  }
}

struct Reported {
  explicit Reported(std::string objectName) : name(std::move(objectName)) { Record(name + " constructed"); }
  Reported(const Reported&) = delete;
  Reported& operator=(const Reported&) = delete;
  ~Reported() { Record(name + " destroyed"); }
  std::string name;
};

void AtexitInDll() {
  Record("atexit in dll");
}

// Constructed when the DLL loads, in this order; the atexit function is
// registered between them, so the unload must interleave it.
Reported first{"static first"};
[[maybe_unused]] const int atexitRegistered = std::atexit(AtexitInDll);
Reported second{"static second"};

// kThreadLocalObjects of them, in order.
static_assert(runtime_probe::kThreadLocalObjects == 40);
// clang-format off
#define PROBE_THREAD_LOCAL(index) thread_local Reported threadLocal##index{"thread_local " #index}
PROBE_THREAD_LOCAL(0); PROBE_THREAD_LOCAL(1); PROBE_THREAD_LOCAL(2); PROBE_THREAD_LOCAL(3); PROBE_THREAD_LOCAL(4);
PROBE_THREAD_LOCAL(5); PROBE_THREAD_LOCAL(6); PROBE_THREAD_LOCAL(7); PROBE_THREAD_LOCAL(8); PROBE_THREAD_LOCAL(9);
PROBE_THREAD_LOCAL(10); PROBE_THREAD_LOCAL(11); PROBE_THREAD_LOCAL(12); PROBE_THREAD_LOCAL(13); PROBE_THREAD_LOCAL(14);
PROBE_THREAD_LOCAL(15); PROBE_THREAD_LOCAL(16); PROBE_THREAD_LOCAL(17); PROBE_THREAD_LOCAL(18); PROBE_THREAD_LOCAL(19);
PROBE_THREAD_LOCAL(20); PROBE_THREAD_LOCAL(21); PROBE_THREAD_LOCAL(22); PROBE_THREAD_LOCAL(23); PROBE_THREAD_LOCAL(24);
PROBE_THREAD_LOCAL(25); PROBE_THREAD_LOCAL(26); PROBE_THREAD_LOCAL(27); PROBE_THREAD_LOCAL(28); PROBE_THREAD_LOCAL(29);
PROBE_THREAD_LOCAL(30); PROBE_THREAD_LOCAL(31); PROBE_THREAD_LOCAL(32); PROBE_THREAD_LOCAL(33); PROBE_THREAD_LOCAL(34);
PROBE_THREAD_LOCAL(35); PROBE_THREAD_LOCAL(36); PROBE_THREAD_LOCAL(37); PROBE_THREAD_LOCAL(38); PROBE_THREAD_LOCAL(39);
// clang-format on
#undef PROBE_THREAD_LOCAL

__declspec(noinline) unsigned long long ReadWord(const void* address) {
  return *static_cast<const volatile unsigned long long*>(address);
}

void TouchLazyStatic() {
  static Reported lazy{"lazy static"};
  static_cast<void>(lazy);
}

void TouchThreadLocal() {
  static_cast<void>(threadLocal39.name.size());
}

void Raise(runtime_probe::Thrown what) {
  switch (what) {
    case runtime_probe::Thrown::kRuntimeError:
      throw std::runtime_error("thrown in the dll");
    case runtime_probe::Thrown::kOutOfRange:
      // Thrown by msvcp140.dll on the DLL's behalf.
      static_cast<void>(std::string("abc").at(7));
      break;
    case runtime_probe::Thrown::kProbeError:
      throw runtime_probe::ProbeError("probe error", 42);
  }
}

void CallBack(void (*callback)()) {
  const Reported unwound{"dll frame"};
  callback();
}

// The read in a called function: Clang catches only a fault raised in a
// call made from the __try block.
bool GuardedRead(const void* address, unsigned long long* value) {
  __try {
    *value = ReadWord(address);
  } __except (GetExceptionCode() == EXCEPTION_ACCESS_VIOLATION ? EXCEPTION_EXECUTE_HANDLER
                                                               : EXCEPTION_CONTINUE_SEARCH) {
    return false;
  }
  return true;
}

const std::type_info& ErrorType() {
  return typeid(runtime_probe::ProbeError);
}

constexpr runtime_probe::Functions kFunctions{TouchLazyStatic, TouchThreadLocal, Raise,
                                              CallBack,        GuardedRead,      ErrorType};

}  // namespace

extern "C" __declspec(dllexport) const runtime_probe::Functions* ProbeFunctions() {
  return &kFunctions;
}
