// The host's log file as the server's own config.json names it: a FIFO
// there would hold the start (and later the game thread) until someone
// read it; the start stops at once instead, naming the file.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/server_fixture.h"

namespace e2e {
namespace {

TEST_F(ServerTest, AStaticLogPathNamingAFifoStopsTheStartAtOnce) {
  const std::filesystem::path fifo = directory_.Root() / "host.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(directory_.Root() / "config.json") << R"({"settings": {"StaticLogPath": "host.log"}})";
  server_ = std::make_unique<ServerProcess>(
      std::vector<std::string>{"--server-dir", directory_.Root().string(), "--no-world", "--no-console-log"});
  EXPECT_EQ(server_->WaitForExit(std::chrono::seconds(20)), 1);
  const std::vector<std::string> errors = server_->ErrorLines();
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(),
            "asa-sim-server: Failed opening file " + fifo.string() + " for writing: it is a FIFO, not a regular file");
  server_.reset();
}

}  // namespace
}  // namespace e2e
