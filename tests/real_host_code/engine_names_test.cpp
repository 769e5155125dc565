// The real host started on the simulated engine's names resolves each of
// them as the simulated host does: the same function, the same field of the
// same object, the same bit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/real_host_code/real_host_server_run.h"

namespace {

using realhost_test::RealHostRun;
using realhost_test::RealHostServerFolder;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;

TEST(RealHostEngineNamesTest, EveryServedNameResolvesAsInTheSimulatedHost) {
  RealHostServerFolder server;
  const RealHostRun run = server.Run({"names"});

  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_THAT(run.output, ElementsAre("started", MatchesRegex("names \\d+ agree"), "stopped"));
}

}  // namespace
