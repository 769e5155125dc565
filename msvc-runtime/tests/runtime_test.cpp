// The runtime of msvc-runtime/ as programs and DLLs built on it meet it:
// static objects and atexit functions of a DLL at each unload, thread_local
// objects at thread exit, exceptions across the module boundary, structured
// exception handling, thread-safe function-local statics, type_info across
// modules, operator new's failure paths and the /GS cookie.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime_probe.h"

namespace {

using Events = std::vector<std::string>;

std::mutex eventsMutex;
std::map<DWORD, Events> eventsByThread;

// What runtime_probe.dll reported on the thread `thread` (by default the
// calling one) since the last call.
Events TakeEvents(DWORD thread = ::GetCurrentThreadId()) {
  const std::lock_guard lock(eventsMutex);
  return std::exchange(eventsByThread[thread], {});
}

}  // namespace

// Where runtime_probe.dll reports what happens to its objects.
extern "C" __declspec(dllexport) void RecordProbeEvent(const char* event) {
  const std::lock_guard lock(eventsMutex);
  eventsByThread[::GetCurrentThreadId()].emplace_back(event);
}

namespace {

// runtime_probe.dll, loaded until freed or destroyed.
class Probe {
 public:
  Probe() : module_(::LoadLibraryW(L"runtime_probe.dll")) {}
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  ~Probe() { Free(); }

  bool Loaded() const { return module_ != nullptr; }
  bool Free() {
    const bool freed = module_ != nullptr && ::FreeLibrary(module_) != 0;
    module_ = nullptr;
    return freed;
  }
  const runtime_probe::Functions& Functions() const {
    const auto get =
        reinterpret_cast<runtime_probe::GetFunctions>(::GetProcAddress(module_, runtime_probe::kFunctionsName));
    if (get == nullptr) {
      throw std::runtime_error("runtime_probe.dll does not export ProbeFunctions");
    }
    return *get();
  }

 private:
  HMODULE module_;
};

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(probe_.Loaded()) << "LoadLibraryW(runtime_probe.dll) failed: " << ::GetLastError();
    TakeEvents();
  }
  Probe probe_;
};

// "thread_local 0 constructed" .. "thread_local 39 constructed", or their
// destruction, last constructed first.
Events AllThreadLocals(bool constructed) {
  Events events;
  for (int i = 0; i < runtime_probe::kThreadLocalObjects; ++i) {
    const int index = constructed ? i : runtime_probe::kThreadLocalObjects - 1 - i;
    events.push_back("thread_local " + std::to_string(index) + (constructed ? " constructed" : " destroyed"));
  }
  return events;
}

Events Joined(Events first, const Events& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Runs `work` on a thread of its own to its end; returns that thread's id.
template <typename Work>
DWORD RunOnNewThread(Work work) {
  DWORD id = 0;
  std::thread([&id, &work] {
    id = ::GetCurrentThreadId();
    work();
  }).join();
  return id;
}

TEST(DllLifetimeTest, EachUnloadDestroysWhatItsLoadBuiltLastFirstWithTheAtexitFunctionsInBetween) {
  for (int round = 1; round <= 3; ++round) {
    TakeEvents();
    Probe probe;
    ASSERT_TRUE(probe.Loaded()) << "round " << round;
    EXPECT_EQ(TakeEvents(), (Events{"static first constructed", "static second constructed"})) << "round " << round;
    probe.Functions().touchLazyStatic();
    probe.Functions().touchLazyStatic();
    EXPECT_EQ(TakeEvents(), Events{"lazy static constructed"}) << "round " << round;
    ASSERT_TRUE(probe.Free());
    EXPECT_EQ(TakeEvents(),
              (Events{"lazy static destroyed", "static second destroyed", "atexit in dll", "static first destroyed"}))
        << "round " << round;
  }
}

TEST_F(RuntimeTest, AThreadStartedWhileTheDllIsLoadedBuildsItsThreadLocalsAtOnceAndDestroysThemWhenItEnds) {
  for (int run = 1; run <= 2; ++run) {
    const DWORD thread = RunOnNewThread([] {});
    EXPECT_EQ(TakeEvents(thread), Joined(AllThreadLocals(true), AllThreadLocals(false))) << "thread " << run;
  }
  EXPECT_EQ(TakeEvents(), Events{});
}

TEST(ThreadLocalTest, AThreadThatWasRunningBeforeTheLoadBuildsThemOnFirstUse) {
  std::mutex mutex;
  std::condition_variable changed;
  bool running = false;
  const runtime_probe::Functions* functions = nullptr;
  Events beforeUse;
  DWORD id = 0;
  // Running (past its own start-up, where a DLL already loaded would build
  // its thread_locals) before the DLL loads.
  std::thread thread([&] {
    std::unique_lock lock(mutex);
    id = ::GetCurrentThreadId();
    running = true;
    changed.notify_all();
    changed.wait(lock, [&] { return functions != nullptr; });
    beforeUse = TakeEvents();
    functions->touchThreadLocal();
  });
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return running; });
  }
  Probe probe;
  ASSERT_TRUE(probe.Loaded());
  {
    const std::lock_guard lock(mutex);
    functions = &probe.Functions();
  }
  changed.notify_all();
  thread.join();
  EXPECT_EQ(beforeUse, Events{});
  EXPECT_EQ(TakeEvents(id), Joined(AllThreadLocals(true), AllThreadLocals(false)));
}

TEST_F(RuntimeTest, TheUnloadingThreadsThreadLocalsGoWithTheDll) {
  probe_.Functions().touchThreadLocal();
  probe_.Functions().touchThreadLocal();
  EXPECT_EQ(TakeEvents(), AllThreadLocals(true));
  ASSERT_TRUE(probe_.Free());
  Events unloaded = TakeEvents();
  Events threadLocals;
  Events statics;
  for (const std::string& event : unloaded) {
    (event.starts_with("thread_local ") ? threadLocals : statics).push_back(event);
  }
  EXPECT_EQ(threadLocals, AllThreadLocals(false));
  EXPECT_EQ(statics, (Events{"static second destroyed", "atexit in dll", "static first destroyed"}));
}

TEST_F(RuntimeTest, ExceptionsThrownInTheDllAreCaughtByTypeInTheProgram) {
  const auto raise = probe_.Functions().raise;
  try {
    raise(runtime_probe::Thrown::kRuntimeError);
    ADD_FAILURE() << "nothing thrown";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "thrown in the dll");
  }
  try {
    raise(runtime_probe::Thrown::kOutOfRange);
    ADD_FAILURE() << "nothing thrown";
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "invalid string position");
  }
  try {
    raise(runtime_probe::Thrown::kProbeError);
    ADD_FAILURE() << "nothing thrown";
  } catch (const runtime_probe::ProbeError& error) {
    EXPECT_STREQ(error.what(), "probe error");
    EXPECT_EQ(error.code, 42);
  }
}

TEST_F(RuntimeTest, AnExceptionOfTheProgramUnwindsThroughTheDllsFrames) {
  try {
    probe_.Functions().callBack([] { throw std::logic_error("thrown in the program"); });
    ADD_FAILURE() << "nothing thrown";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "thrown in the program");
  }
  EXPECT_EQ(TakeEvents(), (Events{"dll frame constructed", "dll frame destroyed"}));
}

TEST_F(RuntimeTest, TypeInfoOfOneTypeIsEqualInBothModules) {
  const std::type_info& inDll = probe_.Functions().errorType();
  EXPECT_EQ(inDll, typeid(runtime_probe::ProbeError));
  EXPECT_EQ(inDll.hash_code(), typeid(runtime_probe::ProbeError).hash_code());
  EXPECT_NE(inDll, typeid(std::runtime_error));
  EXPECT_STREQ(inDll.name(), "struct runtime_probe::ProbeError");
  EXPECT_STREQ(inDll.raw_name(), ".?AUProbeError@runtime_probe@@");
}

// An address that faults on read: a reserved page, never committed.
class NoAccessPage {
 public:
  NoAccessPage() : page_(::VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_NOACCESS)) {}
  NoAccessPage(const NoAccessPage&) = delete;
  NoAccessPage& operator=(const NoAccessPage&) = delete;
  ~NoAccessPage() { ::VirtualFree(page_, 0, MEM_RELEASE); }
  const void* Address() const { return page_; }

 private:
  void* page_;
};

TEST_F(RuntimeTest, StructuredExceptionHandlingCatchesAnAccessViolationInACalledFunction) {
  const auto read = probe_.Functions().guardedRead;
  const NoAccessPage page;
  ASSERT_NE(page.Address(), nullptr);
  unsigned long long value = 7;
  EXPECT_FALSE(read(page.Address(), &value));
  EXPECT_EQ(value, 7U);
  const unsigned long long word = 0x1122334455667788ULL;
  EXPECT_TRUE(read(&word, &value));
  EXPECT_EQ(value, word);
}

struct SlowToBuild {
  SlowToBuild() {
    ++constructions;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  static inline std::atomic<int> constructions{0};
};

SlowToBuild& SharedSlowObject() {
  static SlowToBuild object;
  return object;
}

TEST(ThreadSafeStaticTest, ThreadsRacingToAFunctionLocalStaticShareOneConstruction) {
  std::vector<std::thread> threads;
  std::vector<const SlowToBuild*> seen(8);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = &SharedSlowObject(); });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(SlowToBuild::constructions, 1);
  for (const SlowToBuild* object : seen) {
    EXPECT_EQ(object, seen[0]);
  }
}

int attemptsToBuild = 0;
struct FailsFirstTime {
  FailsFirstTime() {
    if (++attemptsToBuild == 1) {
      throw std::runtime_error("first attempt");
    }
  }
};

const FailsFirstTime& RetriedObject() {
  static const FailsFirstTime object;
  return object;
}

TEST(ThreadSafeStaticTest, AnInitializerThatThrowsIsRunAgainByTheNextCaller) {
  EXPECT_THROW(RetriedObject(), std::runtime_error);
  const FailsFirstTime* built = &RetriedObject();
  EXPECT_EQ(built, &RetriedObject());
  EXPECT_EQ(attemptsToBuild, 2);
}

struct alignas(256) OverAligned {
  unsigned char bytes[256];
};

TEST(OperatorNewTest, AlignedFormsHonourTheAlignment) {
  for (int i = 0; i < 4; ++i) {
    auto* object = new OverAligned;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(object) % 256, 0U);
    delete object;
    auto* array = new OverAligned[3];
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(array) % 256, 0U);
    delete[] array;
  }
}

// operator new calls the UCRT's new handler (_callnewh) before it gives up;
// Wine 8's ucrtbase keeps no handler (_set_new_handler stores nothing), so
// that loop cannot be shown here, only where it ends.
TEST(OperatorNewTest, ExhaustionThrowsBadAllocAndTheNothrowFormsReturnNull) {
  // More than any heap can give, yet not the length overflow marker.
  constexpr std::size_t kTooMuch = std::size_t{1} << 62;
  EXPECT_THROW(static_cast<void>(::operator new(kTooMuch)), std::bad_alloc);
  EXPECT_THROW(static_cast<void>(::operator new[](kTooMuch, std::align_val_t{64})), std::bad_alloc);
  EXPECT_EQ(::operator new(kTooMuch, std::nothrow), nullptr);
  EXPECT_EQ(::operator new[](kTooMuch, std::align_val_t{64}, std::nothrow), nullptr);
  EXPECT_THROW(static_cast<void>(::operator new[](SIZE_MAX)), std::bad_array_new_length);
}

// A frame far larger than what a new thread's stack has committed: __chkstk
// must touch its pages from the top down, or the write at its far end lands
// beyond the guard page and faults.
__declspec(noinline) int DeepFrame(int seed) {
  volatile char frame[256 * 1024];
  frame[0] = static_cast<char>(seed);
  frame[sizeof(frame) - 1] = static_cast<char>(seed + 1);
  return frame[0] + frame[sizeof(frame) - 1];
}

TEST(StackProbeTest, AFrameLargerThanTheCommittedStackGrowsItPageByPage) {
  int result = 0;
  std::thread([&result] { result = DeepFrame(20); }).join();
  EXPECT_EQ(result, 41);
}

// The cookie itself is declared by <vcruntime.h>.
TEST(SecurityCookieTest, EachProcessPicksACookieOfItsOwnWithTheTopBitsClear) {
  EXPECT_NE(__security_cookie, 0x00002B992DDFA232ULL);
  EXPECT_NE(__security_cookie, 0U);
  EXPECT_EQ(__security_cookie >> 48, 0U);
}

}  // namespace
