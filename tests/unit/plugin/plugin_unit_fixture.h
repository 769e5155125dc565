// A test of the plugin linked into the test process, on the simulated host:
// a throw-away server directory, a start as the host would make it, and the
// check every test ends with, that the host got back all the memory it
// handed out. Every test runs in its own process, so the plugin's
// process-wide state starts fresh and is never reset here.
//
// Usage:
//   TEST_F(PluginUnitTest, Something) {
//     sim::CreateWorld();
//     Start(R"({"GrowthMultiplier": 2})");
//     ...
//   }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "plugin/plugin_entry_points.h"
#include "sim/engine/engine.h"
#include "sim/host/sim_host.h"
#include "tests/support/plugin_counters.h"
#include "tests/support/server_directory.h"
#include "tests/support/sim_observations.h"

namespace plugintest {

using testsupport::Counters;
using testsupport::ReadCounters;

class PluginUnitTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(sim::LiveAllocations(), allocationsAtStart_) << "host memory not released";
    EXPECT_EQ(sim::CommandsOutlivingTheirModule(), 0U);
  }

  // Writes config.json and runs Plugin_Init.
  void Start(std::string_view configJson) {
    server_.WriteConfig(configJson);
    Plugin_Init();
  }

  // Plugin_Unload, then what the host does right after it: removes every
  // command and hook the plugin's code (here, this test program) added.
  static void UnloadAsTheHost() {
    Plugin_Unload();
    sim::RemoveEverythingOfModule(reinterpret_cast<const void*>(&Plugin_Unload));
  }

  testsupport::TempServerDirectory server_;
  const std::int64_t allocationsAtStart_ = sim::LiveAllocations();
};

}  // namespace plugintest
