// The RCON password as the server takes it: from a file only its owner may
// open, or from the environment, so that it need not stand on the command
// line where every local user can read it; a password file others may open
// stops the start, naming the file and what to do.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/e2e/server_fixture.h"

namespace e2e {
namespace {

class ServerPasswordTest : public ServerTest {
 protected:
  ~ServerPasswordTest() override { ::unsetenv("ASA_SIM_RCON_PASSWORD"); }

  std::filesystem::path PasswordFile(const std::string& text, mode_t mode) const {
    const std::filesystem::path file = directory_.Root() / "rcon-password";
    std::ofstream(file, std::ios::binary) << text;
    EXPECT_EQ(::chmod(file.c_str(), mode), 0);
    return file;
  }

  // Starts the server with RCON and `password` options; nothing else of the
  // fixture's own.
  void StartWith(const std::vector<std::string>& password) {
    std::vector<std::string> arguments{
        "--server-dir",    directory_.Root().string(), "--plugin", PluginModulePath(), "--rcon-port", "0",
        "--no-console-log"};
    arguments.insert(arguments.end(), password.begin(), password.end());
    server_ = std::make_unique<ServerProcess>(arguments);
  }

  // The start ends with `exitCode`, its last line on standard error `error`.
  void ExpectRefusedStart(int exitCode, const std::string& error) {
    EXPECT_EQ(server_->WaitForExit(), exitCode);
    const std::vector<std::string> errors = server_->ErrorLines();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), error);
    server_.reset();
  }
};

TEST_F(ServerPasswordTest, APasswordFileOnlyItsOwnerMayOpenIsTheRconPassword) {
  StartWith({"--rcon-password-file", PasswordFile("correct horse\n", 0600).string()});
  port_ = server_->RconPort();
  EXPECT_FALSE(Connect()->Authenticate("correct horse\n"));
  const auto admin = Connect();
  ASSERT_TRUE(admin->Authenticate("correct horse"));
  EXPECT_EQ(admin->Command("BrackwaterKit.Status"), kStatusAtStart);
}

TEST_F(ServerPasswordTest, WithoutAPasswordOptionTheEnvironmentGivesIt) {
  ASSERT_EQ(::setenv("ASA_SIM_RCON_PASSWORD", "from the environment", 1), 0);
  StartWith({});
  port_ = server_->RconPort();
  const auto admin = Connect();
  ASSERT_TRUE(admin->Authenticate("from the environment"));
  EXPECT_EQ(admin->Command("BrackwaterKit.Status"), kStatusAtStart);
}

TEST_F(ServerPasswordTest, APasswordFileOthersMayOpenStopsTheStart) {
  const std::filesystem::path file = PasswordFile("s3cret\n", 0640);
  StartWith({"--rcon-password-file", file.string()});
  ExpectRefusedStart(1, "asa-sim-server: --rcon-password-file " + file.string() +
                            ": other users can open it (mode 0640); allow its owner only (chmod 600)");
}

TEST_F(ServerPasswordTest, AFifoAsThePasswordFileStopsTheStartAtOnce) {
  const std::filesystem::path fifo = directory_.Root() / "rcon-password";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  StartWith({"--rcon-password-file", fifo.string()});
  ExpectRefusedStart(1, "asa-sim-server: --rcon-password-file " + fifo.string() + ": it is not a regular file");
}

TEST_F(ServerPasswordTest, RconWithoutAnyPasswordSaysWhereOneCanComeFrom) {
  StartWith({});
  ExpectRefusedStart(2,
                     "--rcon-port needs a password: --rcon-password-file FILE (recommended), the environment "
                     "variable ASA_SIM_RCON_PASSWORD, or --rcon-password P");
}

}  // namespace
}  // namespace e2e
