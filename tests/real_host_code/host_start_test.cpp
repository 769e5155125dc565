// The real host's start-up in the test process, and what in the server's
// folder stops it before any plugin loads (in the game, an exception out of
// the host's start).
#include <filesystem>
#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/real_host_code/real_host_server_run.h"

namespace {

using realhost_test::RealHostRun;
using realhost_test::RealHostServerFolder;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::Eq;
using ::testing::HasSubstr;
using ::testing::Matcher;
using ::testing::StartsWith;

TEST(RealHostStartTest, WhatTheHostNeedsInItsFolderStopsTheStartWhenMissing) {
  struct Case {
    const char* what;
    std::function<void(const RealHostServerFolder&)> prepare;
    Matcher<const std::string&> failure;
  };
  const Case cases[] = {
      // Its logger reads the "settings" object without looking whether it
      // is there.
      {"a config.json without settings", [](const RealHostServerFolder& server) { server.WriteHostConfig("{}"); },
       Eq("start failed: [json.exception.type_error.306] cannot use value() with null")},
      // Its log file goes into logs/, which it does not make.
      {"no logs folder",
       [](const RealHostServerFolder& server) { std::filesystem::remove_all(server.Root() / "logs"); },
       AllOf(StartsWith("start failed: Failed opening file "), HasSubstr("/logs/ArkApi_"),
             EndsWith(".log for writing: No such file or directory"))},
  };
  for (const Case& test : cases) {
    RealHostServerFolder server;
    test.prepare(server);
    const RealHostRun run = server.Run({"loaded BrackwaterKit"});

    EXPECT_EQ(run.exitCode, 1u) << test.what;
    EXPECT_THAT(run.output, ElementsAre(test.failure)) << test.what;
  }
}

}  // namespace
