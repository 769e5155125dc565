// A fresh simulation per test, and the check every test ends with: the
// host got back every FMemory block it handed out during the test.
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

  void TearDown() override { EXPECT_EQ(LiveAllocations(), allocationsAtStart_) << "FMemory blocks leaked"; }

 private:
  std::int64_t allocationsAtStart_ = 0;
};

}  // namespace sim::testing
