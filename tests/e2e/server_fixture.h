// A fresh server directory and a running asa-sim-server for one test: the
// real plugin module, RCON on a free loopback port, the sample world unless
// the test says otherwise. TearDown stops the server with SIGTERM and
// expects exit code 0.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/rcon_test_client.h"
#include "tests/e2e/server_process.h"
#include "tests/support/server_directory.h"
#include "tests/support/vocabulary.h"

namespace e2e {

inline constexpr const char* kPassword = "hunter2";

// The status line right after start on the sample world (two Ruzadars),
// with every setting at its default.
inline const std::string kStatusAtStart =
    testsupport::StatusLine({.ownedActors = 2,
                             .counters = {.matchEvents = 2, .applied = 2},
                             .applied = testsupport::AppliedValues{0.02, {0.08, 120, 0.25, 40}}});

// A Ruzadar's four values as sim.get prints them: at the plugin's defaults,
// and as the game made it.
inline constexpr const char* kRuzadarAtDefaults = "progress=0.080000000000000002 interval=120 chance=0.25 healing=40";
inline constexpr const char* kRuzadarVanilla = "progress=0.02 interval=120 chance=0.25 healing=40";

class ServerTest : public ::testing::Test {
 protected:
  ServerTest() { directory_.WriteConfig("{}"); }

  void TearDown() override {
    if (server_) {
      const int status = server_->Terminate();
      // What the server printed on its way out says why it did not stop cleanly.
      EXPECT_EQ(status, 0) << testing::PrintToString(server_->ErrorLines());
    }
  }

  // Starts the server with RCON and the plugin; `extra` options follow.
  void StartServer(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> arguments{"--server-dir",    directory_.Root().string(),
                                       "--plugin",        PluginModulePath(),
                                       "--rcon-port",     "0",
                                       "--rcon-password", kPassword,
                                       "--no-console-log"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    server_ = std::make_unique<ServerProcess>(arguments);
    port_ = server_->RconPort();
  }

  std::unique_ptr<RconTestClient> Connect() { return std::make_unique<RconTestClient>(port_); }

  // An authenticated client, made on first use.
  RconTestClient& Admin() {
    if (!admin_) {
      admin_ = Connect();
      if (!admin_->Authenticate(kPassword)) {
        throw std::runtime_error("the right password was refused");
      }
    }
    return *admin_;
  }

  std::string Run(const std::string& line) { return Admin().Command(line); }
  // The next Run connects afresh (to a server started again).
  void ForgetClient() { admin_.reset(); }

  testsupport::TempServerDirectory directory_;
  std::unique_ptr<ServerProcess> server_;
  std::uint16_t port_ = 0;

 private:
  std::unique_ptr<RconTestClient> admin_;
};

}  // namespace e2e
