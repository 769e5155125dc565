// The real host's start-up in the test process, and what stops it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/real_host_code/real_host_server_run.h"

namespace {

using realhost_test::RealHostRun;
using realhost_test::RealHostServerFolder;
using ::testing::ElementsAre;

// The host's logger reads its "settings" object from config.json without
// looking whether it is there: a config.json without it stops the host
// before any plugin loads (in the game, an exception out of its start).
TEST(RealHostStartTest, AHostConfigWithoutSettingsStopsTheStart) {
  RealHostServerFolder server;
  server.WriteHostConfig("{}");
  const RealHostRun run = server.Run({"loaded BrackwaterKit"});

  EXPECT_EQ(run.exitCode, 1u);
  EXPECT_THAT(run.output, ElementsAre("start failed: [json.exception.type_error.306] cannot use value() with null"));
}

}  // namespace
