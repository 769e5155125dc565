// Requests from outside to stop the server: SIGINT, SIGTERM and SIGHUP
// (unless started with it ignored) on POSIX systems, the console's Ctrl+C,
// close and shutdown events on Windows. Each platform has its own small
// implementation file; nothing else in the server knows how a stop request
// arrives.
//
// Usage:
//   asio::io_context io;
//   StopSignals stop(io);
//   while (!stop.Requested()) { /* one step of long start-up work */ }
//   stop.AsyncWait([](const std::string& reason) { /* "signal 15" */ });
//   io.run();
//
// Contract: Requested() is safe on any thread at any time, also before the
// io_context runs, so long work can check it between steps. The handler given
// to AsyncWait runs once, on the io_context's thread, even for a request that
// came before the call. At most one StopSignals exists at a time: the
// handlers it installs are process-wide, and the destructor puts the previous
// ones back. While it exists, writing to a closed standard output fails with
// an error instead of ending the process (POSIX: SIGPIPE is ignored), so a
// console whose reader went away cannot cut the stop short before the world
// is gone and "Server stopped" is logged. A stop unloads no plugin, as the
// real host's does not.
//
// A server that has not stopped 10 seconds after the first request (a
// plugin that never returns holds the io_context's thread) ends anyway: a
// line on standard error says so, and the process ends with the status the
// request's default action gives (POSIX: 128 + the signal's number;
// Windows: as Ctrl-C ends a program).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <asio.hpp>

namespace simserver {

class StopSignals {
 public:
  explicit StopSignals(asio::io_context& io);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  bool Requested() const;
  // `onStop` gets what asked for the stop, such as "signal 15".
  void AsyncWait(std::function<void(const std::string& reason)> onStop);
  // The handler given to AsyncWait will not run.
  void Cancel();

 private:
  struct Platform;
  std::unique_ptr<Platform> platform_;
};

}  // namespace simserver
