// The real asa-sim-server started as a child process for one test: its
// standard input is a pipe the test writes console lines to, its standard
// output and standard error are collected line by line on threads of their
// own (so the server never blocks on a full pipe). A server can also start
// with its standard output closed already, as when its reader has gone, or
// held: not read until the test releases it, so a server that prints much
// waits on its output at a point the test can rely on.
//
// Usage:
//   ServerProcess server({"--server-dir", dir, "--rcon-port", "0", "--rcon-password", "pw"});
//   std::uint16_t port = server.RconPort();      // waits for "RCON listening on 127.0.0.1:<port>"
//   server.WriteLine("sim.spawn ruzadar");
//   server.WaitForLine("spawned 6");
//   EXPECT_EQ(server.Terminate(), 0);            // SIGTERM (Ctrl-C under Wine), then the exit code
//
// The destructor kills a server that is still running, so no test leaves a
// process behind even when it fails half-way; a test process that dies
// without its destructors (killed) takes its servers with it (a parent-death
// signal, sent when the thread that started the server ends: start servers
// on a thread that outlives them).
#pragma once

#include <sys/types.h>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

// The built server and plugin module (set by the build, or for the Windows
// server under Wine by BRACKWATER_E2E_SERVER, BRACKWATER_E2E_PLUGIN and
// BRACKWATER_E2E_LAUNCHER).
std::string ServerExecutable();
std::string PluginModulePath();

class ServerProcess {
 public:
  enum class Output { kCollected, kClosed, kHeld };

  // `closedDescriptor`: 0, 1 or 2 is closed when the server starts, as a
  // careless parent leaves it (no pipe for it then).
  explicit ServerProcess(const std::vector<std::string>& arguments, Output output = Output::kCollected,
                         int closedDescriptor = -1);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  void WriteLine(const std::string& line);
  void CloseInput();

  // Waits until a line equal to `line` has been printed (since the start);
  // throws std::runtime_error after `timeout`, naming what was printed.
  void WaitForLine(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // The same for the first line that contains `text` (a log line, whose
  // time stamp the test cannot know).
  void WaitForLineContaining(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // The lines printed after the line `after` (the first one equal to it)
  // once `count` of them are there.
  std::vector<std::string> LinesAfter(const std::string& after, std::size_t count,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(20));
  std::vector<std::string> Lines();
  // What it printed on standard error.
  std::vector<std::string> ErrorLines();

  // The server's resident memory now, in bytes.
  std::size_t ResidentBytes() const;

  std::uint16_t RconPort();

  // The process started (under Wine: the launcher's).
  pid_t Pid() const { return pid_; }

  // Sets the server's soft limit on open descriptors (RLIMIT_NOFILE), also
  // below what it has open: then every new one fails with EMFILE.
  void LimitDescriptors(std::size_t limit);
  // Sends `signal`, then waits for the exit as Terminate() does.
  int StopWith(int signal);

  // With Output::kHeld: waits until the output pipe is full, so that the
  // server waits on its next write; throws std::runtime_error after
  // `timeout`. ReleaseOutput starts collecting it.
  void WaitForHeldOutputToFill(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  void ReleaseOutput();

  // SIGTERM (SIGINT, so Ctrl-C, under Wine), without waiting.
  void RequestStop();
  // RequestStop, then waits for the exit; returns the exit code (or 128 +
  // the signal that ended it).
  int Terminate();
  // Waits for the server to end by itself; returns its exit code as above.
  // Lines() and ErrorLines() then hold everything it printed.
  int WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(30));

 private:
  void Collect(int fd, std::vector<std::string>& lines, bool& closed);
  template <typename Predicate>
  bool WaitFor(Predicate predicate, std::chrono::milliseconds timeout);
  std::string Transcript();

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int errors_ = -1;
  std::thread collector_;
  std::thread errorCollector_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  std::vector<std::string> errorLines_;
  bool outputClosed_ = false;
  bool errorsClosed_ = false;
};

}  // namespace e2e
