// A fresh simulation per test, and the checks every test ends with: the
// host got back every FMemory block it handed out during the test, and no
// command outlived its module's unload.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "sim/engine/engine.h"
#include "sim/host/sim_host.h"

namespace sim::testing {

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSimulation();
    allocationsAtStart_ = LiveAllocations();
  }

  void TearDown() override {
    EXPECT_EQ(LiveAllocations(), allocationsAtStart_) << "FMemory blocks leaked";
    EXPECT_EQ(CommandsOutlivingTheirModule(), 0U);
  }

 private:
  std::int64_t allocationsAtStart_ = 0;
};

}  // namespace sim::testing
