// Starts a careless parent makes: a standard descriptor closed, and the
// terminal going away (SIGHUP). The server must run as usual, and stop
// cleanly, plugin unloaded, on the hang-up.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "tests/e2e/server_fixture.h"
#include "tests/support/host_log.h"

namespace e2e {
namespace {

// A loopback port free now, for a server whose "RCON listening" line
// cannot be read (its standard output is closed).
std::uint16_t FreePort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (probe < 0 || bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("no free port");
  }
  close(probe);
  return ntohs(address.sin_port);
}

std::string HostLog(const testsupport::TempServerDirectory& directory) {
  return testsupport::HostLogText(directory.Root());
}

class ClosedDescriptorStartTest : public ::testing::TestWithParam<int> {
 protected:
  ClosedDescriptorStartTest() { directory_.WriteConfig("{}"); }
  testsupport::TempServerDirectory directory_;
};

TEST_P(ClosedDescriptorStartTest, TheServerRunsAnswersAndStopsAsUsual) {
  const int closed = GetParam();
  const std::uint16_t port = FreePort();
  ServerProcess server({"--server-dir", directory_.Root().string(), "--plugin", PluginModulePath(), "--rcon-port",
                        std::to_string(port), "--rcon-password", kPassword},
                       ServerProcess::Output::kCollected, closed);
  if (closed != STDOUT_FILENO) {
    EXPECT_EQ(server.RconPort(), port);
  }
  std::unique_ptr<RconTestClient> client;
  // Without the listening line, the port is tried until it answers.
  for (int attempt = 0; !client && attempt < 200; ++attempt) {
    try {
      client = std::make_unique<RconTestClient>(port);
    } catch (const std::runtime_error&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ASSERT_TRUE(client);
  ASSERT_TRUE(client->Authenticate(kPassword));
  EXPECT_EQ(client->Command("BrackwaterKit.Status"), kStatusAtStart);
  EXPECT_EQ(server.Terminate(), 0);
  EXPECT_NE(HostLog(directory_).find("[AsaApi][info] Server stopped"), std::string::npos);
  // Nothing the server opened itself was read as console input.
  for (const std::string& line : server.Lines()) {
    EXPECT_EQ(line.find("unknown command"), std::string::npos) << line;
  }
}

std::string DescriptorName(const ::testing::TestParamInfo<int>& info) {
  return info.param == STDIN_FILENO ? "Stdin" : info.param == STDOUT_FILENO ? "Stdout" : "Stderr";
}

INSTANTIATE_TEST_SUITE_P(Descriptors, ClosedDescriptorStartTest,
                         ::testing::Values(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO), DescriptorName);

TEST_F(ServerTest, AHangUpStopsTheServer) {
  StartServer();
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
  EXPECT_EQ(server_->StopWith(SIGHUP), 0);
  EXPECT_NE(HostLog(directory_).find("[AsaApi][info] Server stopped"), std::string::npos);
  server_.reset();
}

}  // namespace
}  // namespace e2e
