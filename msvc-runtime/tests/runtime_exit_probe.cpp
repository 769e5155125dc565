// A program built on this runtime that reports, on standard output, what
// happens to its objects from start to exit; check_exit_probe.cmake runs it
// and compares every line.
//   runtime_exit_probe           static objects, atexit functions, a
//                                function-local static and a thread_local of
//                                the main thread, then main returns
//   runtime_exit_probe overflow  writes past a stack array: the /GS check
//                                must end the process before it returns
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Report(const char* event) {
  std::printf("%s\n", event);
  std::fflush(stdout);
}

struct Reported {
  explicit Reported(const char* objectName) : name(objectName) { Report((std::string(name) + " constructed").c_str()); }
  Reported(const Reported&) = delete;
  Reported& operator=(const Reported&) = delete;
  ~Reported() { Report((std::string(name) + " destroyed").c_str()); }
  const char* name;
};

void FirstAtexit() {
  Report("atexit first");
}
void SecondAtexit() {
  Report("atexit second");
}

Reported first{"static first"};
[[maybe_unused]] const int firstRegistered = std::atexit(FirstAtexit);
Reported second{"static second"};

thread_local Reported mainThreadObject{"thread_local"};

const Reported& Lazy() {
  static const Reported lazy{"lazy static"};
  return lazy;
}

// Copies `text` into a buffer too small for it, over the cookie, and uses
// the buffer so that it stays.
__declspec(noinline) void Overflow(const char* text) {
  char buffer[8];
  std::strcpy(buffer, text);
  Report(buffer);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "overflow") {
    Report("overflowing");
    const std::string text(64, 'x');  // its length unknown to the compiler
    Overflow(text.c_str());
    Report("returned");
    return 0;
  }
  Report("main");
  std::atexit(SecondAtexit);
  static_cast<void>(Lazy());
  static_cast<void>(mainThreadObject.name);
  Report("main returns");
  return 3;
}
