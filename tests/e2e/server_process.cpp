#include "tests/e2e/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace e2e {
namespace {

constexpr std::string_view kListening = "RCON listening on 127.0.0.1:";

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status);
  }
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

std::string FromEnvironmentOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

// Under Wine, the Windows build's CTest runs this suite with the Windows
// server and DLL and the command that starts a program under Wine.
std::string Launcher() {
  return FromEnvironmentOr("BRACKWATER_E2E_LAUNCHER", "");
}

}  // namespace

std::string ServerExecutable() {
  return FromEnvironmentOr("BRACKWATER_E2E_SERVER", ASA_SIM_SERVER_PATH);
}
std::string PluginModulePath() {
  return FromEnvironmentOr("BRACKWATER_E2E_PLUGIN", BRACKWATERKIT_MODULE_PATH);
}

ServerProcess::ServerProcess(const std::vector<std::string>& arguments, Output output, int closedDescriptor) {
  int toServer[2];
  int fromServer[2];
  int errorsFromServer[2];
  int execFailure[2];  // the child's errno when it cannot start the program
  if (pipe2(toServer, O_CLOEXEC) != 0 || pipe2(fromServer, O_CLOEXEC) != 0 || pipe2(errorsFromServer, O_CLOEXEC) != 0 ||
      pipe2(execFailure, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const int pipes[] = {toServer[0], fromServer[1], errorsFromServer[1]};

  std::vector<std::string> argv{ServerExecutable()};
  if (!Launcher().empty()) {
    argv.insert(argv.begin(), Launcher());
  }
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& argument : argv) {
    pointers.push_back(argument.data());
  }
  pointers.push_back(nullptr);

  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // The child: only async-signal-safe calls until the program runs. A
    // test that dies (killed by ctest's timeout, say) runs no destructor:
    // its server must die with it, not run on for good. The signal comes
    // when the thread that started the server ends, so a test starts its
    // servers on a thread that outlives them (its own).
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
      _exit(127);
    }
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
      if (fd == closedDescriptor) {
        close(fd);
      } else if (dup2(pipes[fd], fd) < 0) {
        _exit(127);
      }
    }
    execve(argv[0].c_str(), pointers.data(), environ);
    const int error = errno;
    [[maybe_unused]] const ssize_t reported = write(execFailure[1], &error, sizeof error);
    _exit(127);
  }
  close(toServer[0]);
  close(fromServer[1]);
  close(errorsFromServer[1]);
  close(execFailure[1]);
  input_ = toServer[1];
  output_ = fromServer[0];
  errors_ = errorsFromServer[0];
  // Nothing to read once the program runs: exec closed the pipe.
  int childError = 0;
  ssize_t reported = -1;
  do {
    reported = pid_ > 0 ? read(execFailure[0], &childError, sizeof childError) : 0;
  } while (reported < 0 && errno == EINTR);
  close(execFailure[0]);
  if (pid_ < 0 || reported > 0) {
    if (pid_ > 0) {
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    close(input_);
    close(output_);
    close(errors_);
    throw std::runtime_error("could not start " + argv[0]);
  }
  if (output == Output::kClosed) {
    close(output_);
    output_ = -1;
    outputClosed_ = true;
  } else if (output == Output::kCollected) {
    ReleaseOutput();
  }
  errorCollector_ = std::thread([this] { Collect(errors_, errorLines_, errorsClosed_); });
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  CloseInput();
  for (std::thread* collector : {&collector_, &errorCollector_}) {
    if (collector->joinable()) {
      collector->join();
    }
  }
  for (const int fd : {output_, errors_}) {
    if (fd >= 0) {
      close(fd);
    }
  }
}

void ServerProcess::Collect(int fd, std::vector<std::string>& lines, bool& closed) {
  std::string partial;
  char buffer[4096];
  while (true) {
    const ssize_t length = read(fd, buffer, sizeof buffer);
    if (length < 0 && errno == EINTR) {
      continue;
    }
    if (length <= 0) {
      break;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    partial.append(buffer, static_cast<std::size_t>(length));
    for (std::size_t end = partial.find('\n'); end != std::string::npos; end = partial.find('\n')) {
      // A Windows server writes its console in text mode: "\r\n".
      const std::size_t length = end > 0 && partial[end - 1] == '\r' ? end - 1 : end;
      lines.push_back(partial.substr(0, length));
      partial.erase(0, end + 1);
    }
    changed_.notify_all();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (!partial.empty()) {
    lines.push_back(partial);
  }
  closed = true;
  changed_.notify_all();
}

void ServerProcess::ReleaseOutput() {
  if (output_ >= 0 && !collector_.joinable()) {
    collector_ = std::thread([this] { Collect(output_, lines_, outputClosed_); });
  }
}

void ServerProcess::WaitForHeldOutputToFill(std::chrono::milliseconds timeout) {
  const int capacity = fcntl(output_, F_GETPIPE_SZ);
  if (capacity <= 0 || collector_.joinable()) {
    throw std::runtime_error("the server's output is not held in a pipe");
  }
  // A write of up to PIPE_BUF bytes waits for room for all of it, so the
  // pipe counts as full once less than that is free.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (int held = 0; ioctl(output_, FIONREAD, &held) == 0 && held <= capacity - PIPE_BUF;) {
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the server's held output stayed at " + std::to_string(held) + " of " +
                               std::to_string(capacity) + " bytes");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void ServerProcess::WriteLine(const std::string& line) {
  const std::string text = line + "\n";
  if (write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("could not write to the server's standard input");
  }
}

void ServerProcess::CloseInput() {
  if (input_ >= 0) {
    close(input_);
    input_ = -1;
  }
}

template <typename Predicate>
bool ServerProcess::WaitFor(Predicate predicate, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return predicate() || outputClosed_; }) && predicate();
}

std::string ServerProcess::Transcript() {
  std::string text;
  for (const std::string& line : lines_) {
    text += "\n  | " + line;
  }
  return text;
}

void ServerProcess::WaitForLine(const std::string& line, std::chrono::milliseconds timeout) {
  const auto found = [&] {
    for (const std::string& printed : lines_) {
      if (printed == line) {
        return true;
      }
    }
    return false;
  };
  if (!WaitFor(found, timeout)) {
    std::lock_guard<std::mutex> lock(mutex_);
    throw std::runtime_error("the server did not print \"" + line + "\"; it printed:" + Transcript());
  }
}

void ServerProcess::WaitForLineContaining(const std::string& text, std::chrono::milliseconds timeout) {
  const auto found = [&] {
    for (const std::string& printed : lines_) {
      if (printed.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  };
  if (!WaitFor(found, timeout)) {
    std::lock_guard<std::mutex> lock(mutex_);
    throw std::runtime_error("the server printed no line with \"" + text + "\"; it printed:" + Transcript());
  }
}

std::vector<std::string> ServerProcess::LinesAfter(const std::string& after, std::size_t count,
                                                   std::chrono::milliseconds timeout) {
  std::vector<std::string> result;
  const auto collect = [&] {
    result.clear();
    bool seen = false;
    for (const std::string& line : lines_) {
      if (seen && result.size() < count) {
        result.push_back(line);
      }
      seen = seen || line == after;
    }
    return result.size() == count;
  };
  if (!WaitFor(collect, timeout)) {
    std::lock_guard<std::mutex> lock(mutex_);
    throw std::runtime_error("the server did not print " + std::to_string(count) + " lines after \"" + after +
                             "\"; it printed:" + Transcript());
  }
  return result;
}

std::vector<std::string> ServerProcess::Lines() {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

std::vector<std::string> ServerProcess::ErrorLines() {
  std::lock_guard<std::mutex> lock(mutex_);
  return errorLines_;
}

std::size_t ServerProcess::ResidentBytes() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) {
      return static_cast<std::size_t>(std::stoull(line.substr(6))) * 1024;  // given in kB
    }
  }
  throw std::runtime_error("no VmRSS for process " + std::to_string(pid_));
}

std::uint16_t ServerProcess::RconPort() {
  std::uint16_t port = 0;
  const auto listening = [&] {
    for (const std::string& line : lines_) {
      if (line.rfind(kListening, 0) == 0) {
        port = static_cast<std::uint16_t>(std::stoi(line.substr(kListening.size())));
        return true;
      }
    }
    return false;
  };
  // Generous: a start that loads a world of 18 MiB takes over 4 s of CPU in
  // the unoptimised sanitizer build, and ctest runs two tests at a time.
  if (!WaitFor(listening, std::chrono::seconds(90))) {
    std::lock_guard<std::mutex> lock(mutex_);
    throw std::runtime_error("the server did not report its RCON port; it printed:" + Transcript());
  }
  return port;
}

void ServerProcess::RequestStop() {
  // Wine hands SIGINT to a console program as Ctrl-C; SIGTERM would end it
  // without unloading anything.
  if (pid_ > 0) {
    kill(pid_, Launcher().empty() ? SIGTERM : SIGINT);
  }
}

int ServerProcess::Terminate() {
  RequestStop();
  return WaitForExit();
}

int ServerProcess::StopWith(int signal) {
  if (pid_ > 0) {
    kill(pid_, signal);
  }
  return WaitForExit();
}

void ServerProcess::LimitDescriptors(std::size_t limit) {
  rlimit current{};
  if (prlimit(pid_, RLIMIT_NOFILE, nullptr, &current) != 0) {
    throw std::runtime_error("cannot read the server's descriptor limit");
  }
  current.rlim_cur = static_cast<rlim_t>(limit);
  if (prlimit(pid_, RLIMIT_NOFILE, &current, nullptr) != 0) {
    throw std::runtime_error("cannot set the server's descriptor limit");
  }
}

int ServerProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (pid_ > 0) {
    int status = 0;
    const pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) {
      pid_ = -1;
      // The process is gone, but the collectors may not have read its last
      // lines yet: they are complete once both pipes have reached their end.
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait_for(lock, std::chrono::seconds(10), [&] { return outputClosed_ && errorsClosed_; });
      return ExitCodeOf(status);
    }
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the server did not end in time");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  throw std::logic_error("the server has ended already");
}

}  // namespace e2e
