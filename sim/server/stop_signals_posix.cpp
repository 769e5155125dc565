// Stop requests on POSIX systems. The signal handler does only what is
// async-signal-safe: it records the signal in a lock-free atomic (which
// Requested() reads) and writes one byte to a pipe whose other end the
// io_context reads, so the stop is also acted on as an event. It also sets
// an alarm: when the io_context's thread has not taken the request by the
// time SIGALRM comes, that thread is held for good, and the SIGALRM handler
// ends the process with the exit status a shell gives one the stop signal
// ended (128 + its number).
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

// How long a stop request may wait for the io_context's thread.
constexpr unsigned kStopGraceSeconds = 10;

std::atomic<int> gRequestedSignal{0};
std::atomic<int> gWakeFd{-1};
std::atomic<bool> gTaken{false};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free atomic");
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free atomic");

extern "C" void OnStopSignal(int signal) {
  const int savedErrno = errno;
  int none = 0;
  if (gRequestedSignal.compare_exchange_strong(none, signal) && !gTaken.load()) {
    alarm(kStopGraceSeconds);
  }
  if (const int fd = gWakeFd.load(); fd >= 0) {
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing is lost.
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
  }
  errno = savedErrno;
}

extern "C" void OnStopNotTaken(int) {
  static constexpr char kMessage[] =
      "asa-sim-server: the stop request was not taken within 10 seconds: the game thread is held (a plugin that "
      "does not return?); ending the process\n";
  const int signal = gRequestedSignal.load();
  if (signal == 0 || gTaken.load()) {
    return;  // not an alarm of ours, or one that came as the request was taken
  }
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  _exit(128 + signal);
}

// The io_context's thread has the request, or the server stops anyway.
void Taken() {
  gTaken = true;
  alarm(0);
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
  gTaken = false;
  gWakeFd = fds[1];

  struct sigaction notTaken = {};
  notTaken.sa_handler = OnStopNotTaken;
  sigemptyset(&notTaken.sa_mask);
  sigaction(SIGALRM, &notTaken, &platform_->previousAlarm);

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
  Taken();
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
                                      Taken();
                                      onStop("signal " + std::to_string(gRequestedSignal.load()));
                                    }
                                  });
}

void StopSignals::Cancel() {
  Taken();
  asio::error_code ignored;
  platform_->wake.cancel(ignored);
}

}  // namespace simserver
