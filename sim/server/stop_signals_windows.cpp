// Stop requests on Windows, through the console control handler: Ctrl-C,
// Ctrl-Break, closing the console, logoff and shutdown. SIGTERM does not
// exist there (under Wine it ends the process at once, without the orderly
// stop).
//
// The system runs the handler on a thread of its own for each event. It
// records the request (which Requested() reads) and hands the stop to the
// io_context. For a console close, logoff or shutdown it then waits until
// this object is gone, which the server destroys after it has destroyed the
// world and logged "Server stopped" (a stop unloads no plugin): the system
// ends the process as soon as the handler returns. A server that has not
// stopped 10 seconds after the first request is held for good, and the
// handler ends the process as Ctrl-C would.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>

#include "sim/server/stop_signals.h"

namespace simserver {
namespace {

// How long the server has to stop once asked.
constexpr DWORD kStopGraceMilliseconds = 10000;

const char* EventName(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return "Ctrl-C";
    case CTRL_BREAK_EVENT:
      return "Ctrl-Break";
    case CTRL_CLOSE_EVENT:
      return "console close";
    case CTRL_LOGOFF_EVENT:
      return "logoff";
    case CTRL_SHUTDOWN_EVENT:
      return "shutdown";
    default:
      return nullptr;
  }
}

// What the console handler and the server share; file-local, so the handler
// (a free function) may hold it.
struct Requests {
  explicit Requests(asio::io_context& context) : io(context) {}

  // Hands the stop to the io_context once both a request and a waiter exist.
  // REQUIRES: mutex held.
  void PostIfReady() {
    if (reason.empty() || !onStop) {
      return;
    }
    asio::post(io, [stop = std::move(onStop), why = reason] { stop(why); });
    onStop = nullptr;
  }

  asio::io_context& io;
  std::atomic<bool> requested{false};
  std::mutex mutex;
  std::string reason;                              // guarded by mutex
  std::function<void(const std::string&)> onStop;  // guarded by mutex
};

}  // namespace

struct StopSignals::Platform : Requests {
  using Requests::Requests;
};

namespace {

// The one StopSignals of the process, and the event its destructor sets. The
// event lives as long as the process: a handler may still wait on it while
// the server goes.
std::mutex gActiveMutex;
Requests* gActive = nullptr;

HANDLE GoneEvent() {
  static const HANDLE gone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return gone;
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const char* name = EventName(event);
  if (name == nullptr) {
    return FALSE;
  }
  bool first = false;
  {
    std::lock_guard<std::mutex> activeLock(gActiveMutex);
    if (gActive == nullptr) {
      return FALSE;
    }
    std::lock_guard<std::mutex> lock(gActive->mutex);
    if (gActive->reason.empty()) {
      gActive->reason = std::string("console event ") + name;
      gActive->requested = true;
      gActive->PostIfReady();
      first = true;
    }
  }
  if (first && ::WaitForSingleObject(GoneEvent(), kStopGraceMilliseconds) == WAIT_TIMEOUT) {
    static constexpr char kMessage[] =
        "asa-sim-server: the server did not stop within 10 seconds of the request: the game thread is held (a "
        "plugin that does not return?); ending the process\r\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), kMessage, static_cast<DWORD>(sizeof kMessage - 1), &written, nullptr);
    ::TerminateProcess(::GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  }
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    ::WaitForSingleObject(GoneEvent(), INFINITE);
  }
  return TRUE;
}

}  // namespace

StopSignals::StopSignals(asio::io_context& io) : platform_(std::make_unique<Platform>(io)) {
  GoneEvent();
  std::lock_guard<std::mutex> lock(gActiveMutex);
  gActive = platform_.get();
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

// The waiting handler is released before the handler is removed: Wine
// holds its console lock while a handler runs and SetConsoleCtrlHandler
// takes it, so removing first would wait out the whole grace period.
StopSignals::~StopSignals() {
  {
    std::lock_guard<std::mutex> lock(gActiveMutex);
    gActive = nullptr;
  }
  ::SetEvent(GoneEvent());
  ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

bool StopSignals::Requested() const {
  return platform_->requested.load();
}

void StopSignals::AsyncWait(std::function<void(const std::string& reason)> onStop) {
  std::lock_guard<std::mutex> lock(platform_->mutex);
  platform_->onStop = std::move(onStop);
  platform_->PostIfReady();
}

void StopSignals::Cancel() {
  std::lock_guard<std::mutex> lock(platform_->mutex);
  platform_->onStop = nullptr;
}

}  // namespace simserver
