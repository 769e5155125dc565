// A test of the real BrackwaterKit module, loaded into a process
// that plays the host: a throw-away server directory, the module and its two
// entry points, an RCON connection to ask it things, and the check every test
// ends with, that the host got back all the memory it handed out.
//
// Every test runs in its own process, so the module's process-wide state
// starts fresh and is never reset here.
//
// Usage:
//   TEST_F(ModuleTest, Something) {
//     sim::CreateWorld();
//     Start(R"({"GrowthMultiplier": 2})");
//     EXPECT_EQ(Rcon("BrackwaterKit.Status"), "BrackwaterKit: enabled, ...");
//   }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/engine/engine.h"
#include "sim/host/sim_host.h"
#include "tests/support/built_plugin.h"
#include "tests/support/server_directory.h"
#include "tests/support/sim_observations.h"

namespace plugintest {

using testsupport::AppliedValues;
using testsupport::StatusLine;

inline constexpr std::string_view kBeginPlay = "APrimalDinoCharacter.BeginPlay()";

class ModuleTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (rcon_ != nullptr) {
      sim::DestroyRconConnection(rcon_);
    }
    EXPECT_EQ(sim::LiveAllocations(), allocationsAtStart_) << "host memory not released";
    EXPECT_EQ(sim::CommandsOutlivingTheirModule(), 0U);
  }

  // Writes config.json and calls Plugin_Init.
  void Start(std::string_view configJson) {
    server_.WriteConfig(configJson);
    plugin_->Init();
  }

  // Runs `line` over RCON and returns the one reply's body; each call uses a
  // new request id, which the reply must carry, with type 0.
  std::string Rcon(std::string_view line) {
    if (rcon_ == nullptr) {
      rcon_ = sim::CreateRconConnection();
    }
    sim::ClearRconMessages(rcon_);
    const std::int32_t id = ++lastRequestId_;
    if (!sim::DispatchRconCommand(rcon_, id, line)) {
      ADD_FAILURE() << "no RCON command answers " << line;
      return {};
    }
    const std::vector<sim::RconMessage> replies = sim::RconMessages(rcon_);
    if (replies.size() != 1) {
      ADD_FAILURE() << line << " got " << replies.size() << " RCON replies";
      return {};
    }
    EXPECT_EQ(replies[0].id, id);
    EXPECT_EQ(replies[0].type, 0);
    return replies[0].body;
  }

  std::string Status() { return Rcon("BrackwaterKit.Status"); }

  testsupport::TempServerDirectory server_;
  const std::unique_ptr<simserver::PluginModule> plugin_ = testsupport::OpenPlugin();
  const std::int64_t allocationsAtStart_ = sim::LiveAllocations();

 private:
  RCONClientConnection* rcon_ = nullptr;
  std::int32_t lastRequestId_ = 0;
};

}  // namespace plugintest
