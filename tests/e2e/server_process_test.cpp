// The harness itself: a test process that dies without running its
// destructors (ctest's timeout kills it) takes the server it started with
// it, RCON on or not, instead of leaving it to run on.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/e2e/server_process.h"
#include "tests/support/server_directory.h"

namespace e2e {
namespace {

// Whether process `pid` has ended (gone, or a zombie left for its new parent).
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) {
    return true;
  }
  const std::size_t state = line.rfind(')') + 2;
  return state < line.size() && (line[state] == 'Z' || line[state] == 'X');
}

TEST(ServerProcessTest, AServerEndsWhenTheTestThatStartedItIsKilled) {
  const testsupport::TempServerDirectory directory;
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t test = fork();
  ASSERT_GE(test, 0);
  if (test == 0) {
    // The test that dies: starts a server that keeps running after its
    // console input ends (RCON on), says which, and waits to be killed.
    close(report[0]);
    ServerProcess server({"--server-dir", directory.Root().string(), "--no-world", "--rcon-port", "0",
                          "--rcon-password", "pw", "--no-console-log"});
    server.RconPort();
    const pid_t pid = server.Pid();
    if (write(report[1], &pid, sizeof pid) != sizeof pid) {
      _exit(1);
    }
    pause();
    _exit(0);
  }
  close(report[1]);
  pid_t server = 0;
  const bool reported = read(report[0], &server, sizeof server) == sizeof server;
  close(report[0]);
  kill(test, SIGKILL);
  waitpid(test, nullptr, 0);
  ASSERT_TRUE(reported) << "the test's server did not start";

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Ended(server) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const bool ended = Ended(server);
  if (!ended) {
    kill(server, SIGKILL);
  }
  EXPECT_TRUE(ended) << "the server outlived the test that started it";
}

// A server that cannot be started is an error at once, not a silent child
// that exits.
TEST(ServerProcessTest, AServerThatCannotBeStartedIsAnError) {
  ASSERT_EQ(setenv("BRACKWATER_E2E_SERVER", "/nonexistent/asa-sim-server", 1), 0);
  EXPECT_THROW(ServerProcess({"--server-dir", "/nonexistent"}), std::runtime_error);
  unsetenv("BRACKWATER_E2E_SERVER");
}

}  // namespace
}  // namespace e2e
