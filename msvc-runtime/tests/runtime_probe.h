// runtime_probe.dll: a DLL built on this runtime that the runtime's tests
// load, free and call into. What its static objects, atexit functions and
// thread_local objects do is reported, as it happens and on the thread it
// happens on, to the program that loaded it: to the function that program
// exports as RecordProbeEvent, when it exports one.
//
// The tests load it at run time only (LoadLibraryW, GetProcAddress), so that
// each FreeLibrary really unloads it.
#pragma once

#include <stdexcept>
#include <string>
#include <typeinfo>

namespace runtime_probe {

// What the loading program exports to hear the DLL's events.
using Recorder = void (*)(const char* event);
inline constexpr const char* kRecorderName = "RecordProbeEvent";

// The DLL's thread_local objects, "thread_local 0" to "thread_local 39",
// defined in that order: more than the runtime keeps in its first block of
// destructors per thread.
inline constexpr int kThreadLocalObjects = 40;

// A type thrown from the DLL and caught by the program, by type.
struct ProbeError : std::runtime_error {
  ProbeError(const std::string& what, int errorCode) : std::runtime_error(what), code(errorCode) {}
  int code;
};

// What Functions::raise throws.
enum class Thrown : int { kRuntimeError, kOutOfRange, kProbeError };

// The DLL's functions, which its one C export, ProbeFunctions, hands out.
struct Functions {
  // Constructs a function-local static object.
  void (*touchLazyStatic)();
  // Uses one of the calling thread's thread_local objects.
  void (*touchThreadLocal)();
  // Throws one of Thrown.
  void (*raise)(Thrown what);
  // Calls `callback` from inside the DLL, past an object whose destructor
  // reports unwinding.
  void (*callBack)(void (*callback)());
  // Reads 8 bytes at `address` inside __try: false when the read raised an
  // access violation.
  bool (*guardedRead)(const void* address, unsigned long long* value);
  // The DLL's typeid(ProbeError).
  const std::type_info& (*errorType)();
};
using GetFunctions = const Functions* (*)();
inline constexpr const char* kFunctionsName = "ProbeFunctions";

}  // namespace runtime_probe
