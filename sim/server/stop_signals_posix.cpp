// Stop requests on POSIX systems. The signal handler does only what is
// async-signal-safe: it records the signal in a lock-free atomic (which
// Requested() reads) and writes one byte to a pipe whose other end the
// io_context reads, so the stop is also acted on as an event. The first
// request also sets an alarm: a server still there when SIGALRM comes is
// held for good, and the SIGALRM handler ends the process with the exit
// status a shell gives one the stop signal ended (128 + its number).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include "sim/server/stop_signals.h"

namespace simserver {
namespace {

// SIGHUP: the terminal the server runs in was closed.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// How long the server has to stop once asked.
constexpr unsigned kStopGraceSeconds = 10;

std::atomic<int> gRequestedSignal{0};
std::atomic<int> gWakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free atomic");

extern "C" void OnStopSignal(int signal) {
  const int savedErrno = errno;
  int none = 0;
  if (gRequestedSignal.compare_exchange_strong(none, signal)) {
    alarm(kStopGraceSeconds);
  }
  if (const int fd = gWakeFd.load(); fd >= 0) {
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing is lost.
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
  }
  errno = savedErrno;
}

extern "C" void OnStopOverdue(int) {
  static constexpr char kMessage[] =
      "asa-sim-server: the server did not stop within 10 seconds of the request: the game thread is held (a plugin "
      "that does not return?); ending the process\n";
  const int signal = gRequestedSignal.load();
  if (signal == 0) {
    return;  // not an alarm of ours
  }
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  _exit(128 + signal);
}

[[noreturn]] void ThrowSystemError(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

struct StopSignals::Platform {
  explicit Platform(asio::io_context& io) : wake(io) {}

  asio::posix::stream_descriptor wake;
  int wakeWriteFd = -1;
  struct sigaction previousStop[std::size(kStopSignals)] = {};
  struct sigaction previousPipe = {};
  struct sigaction previousAlarm = {};
  char byte = 0;
};

StopSignals::StopSignals(asio::io_context& io) : platform_(std::make_unique<Platform>(io)) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    ThrowSystemError("cannot create the stop-signal pipe");
  }
  platform_->wake.assign(fds[0]);
  platform_->wakeWriteFd = fds[1];
  gRequestedSignal = 0;
  gWakeFd = fds[1];

  struct sigaction overdue = {};
  overdue.sa_handler = OnStopOverdue;
  sigemptyset(&overdue.sa_mask);
  sigaction(SIGALRM, &overdue, &platform_->previousAlarm);

  struct sigaction stop = {};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  stop.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &stop, &platform_->previousStop[i]);
    // Started with SIGHUP ignored (nohup): whoever started it meant the
    // server to outlive its terminal.
    if (kStopSignals[i] == SIGHUP && platform_->previousStop[i].sa_handler == SIG_IGN) {
      sigaction(SIGHUP, &platform_->previousStop[i], nullptr);
    }
  }
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &platform_->previousPipe);
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &platform_->previousStop[i], nullptr);
  }
  sigaction(SIGPIPE, &platform_->previousPipe, nullptr);
  sigaction(SIGALRM, &platform_->previousAlarm, nullptr);
  gWakeFd = -1;
  close(platform_->wakeWriteFd);
}

bool StopSignals::Requested() const {
  return gRequestedSignal.load() != 0;
}

void StopSignals::AsyncWait(std::function<void(const std::string& reason)> onStop) {
  platform_->wake.async_read_some(asio::buffer(&platform_->byte, 1),
                                  [onStop = std::move(onStop)](const asio::error_code& error, std::size_t) {
                                    if (error != asio::error::operation_aborted) {
                                      onStop("signal " + std::to_string(gRequestedSignal.load()));
                                    }
                                  });
}

void StopSignals::Cancel() {
  asio::error_code ignored;
  platform_->wake.cancel(ignored);
}

}  // namespace simserver
