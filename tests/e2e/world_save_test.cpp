// A save is a world the server can start from: whatever the world came to
// hold (more creatures than a hand-written world usually has, values JSON
// has no number for, a player whose name is not UTF-8) is saved, also before
// an update, and the next start from that save has it back. A world cannot
// grow past what a world file may hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/installed_plugin.h"

namespace e2e {
namespace {

class WorldSaveTest : public InstalledPluginTest {
 protected:
  // A world file of `groups` groups of 1000 raptors.
  std::filesystem::path RaptorWorld(int groups) const {
    std::string json = R"({"dinos": [)";
    for (int group = 0; group < groups; ++group) {
      json += std::string(group == 0 ? "" : ", ") + R"({"kind": "raptor", "count": 1000})";
    }
    const std::filesystem::path file = directory_.Root() / "raptors.json";
    WriteFile(file, json + "]}");
    return file;
  }
};

TEST_F(WorldSaveTest, MoreThanTenThousandCreaturesSaveAndStartAgain) {
  StartInstalled({"--world", RaptorWorld(10).string()});
  EXPECT_EQ(Run("sim.spawn ruzadar 5"), "spawned 10001 10002 10003 10004 10005");
  EXPECT_EQ(Run("SaveWorld"), "World Saved");
  Stop();
  Start({"--world", SaveFile().string()});
  EXPECT_EQ(Run("sim.get 10005"), std::string("10005 ruzadar ") + kRuzadarAtDefaults);
  EXPECT_EQ(Run("sim.get 10000"), "10000 raptor progress=- interval=- chance=- healing=-");
}

// The values of a creature the plugin leaves alone (a Ruzadar's child, and
// a Ruzadar's chance), as a save keeps them; and a name only bytes can say,
// over RCON.
TEST_F(WorldSaveTest, WhatJsonHasNoPlainWordForIsSavedBeforeAnUpdateAndStartsAgain) {
  EnableUpdates();
  StartInstalled();
  // A NaN's sign shows in sim.get on Linux only; world_description_test
  // holds the save to it.
  const std::vector<std::string> odd{"sim.set 3 progress nan",
                                     "sim.set 3 interval inf",
                                     "sim.set 3 chance -inf",
                                     "sim.set 2 chance 0.75",
                                     "sim.player \xFF\xFE"
                                     "Bob admin",
                                     "sim.player Tab\tName player"};
  for (const std::string& line : odd) {
    EXPECT_EQ(Run(line), "ok") << line;
  }
  const std::string held = "3 ruzadar-child progress=nan interval=inf chance=-inf healing=40";
  EXPECT_EQ(Run("sim.get 3"), held);
  PutUpdate(BuiltModule());
  Check();
  EXPECT_EQ(Check(), "BrackwaterKit: updated") << "saving first did not block it";
  EXPECT_TRUE(Contains(Run("sim.log 10"), "[AsaApi][info] World saved."));
  Stop();

  Start({"--world", SaveFile().string()});
  EXPECT_EQ(Run("sim.get 3"), held);
  EXPECT_EQ(Run("sim.get 2"), "2 ruzadar progress=0.080000000000000002 interval=120 chance=0.75 healing=40")
      << "the second creature of a class keeps its values too";
  EXPECT_EQ(Run("sim.console \xFF\xFE"
                "Bob BrackwaterKit.Status")
                .rfind("0.2,1,0.2,1 BrackwaterKit: enabled, ", 0),
            0U)
      << "the player is there, an admin";
  EXPECT_EQ(Run("sim.chat Tab\tName BrackwaterKit.Status"),
            "1,0.2,0.2,1 You must be a server admin to use this command")
      << "the player is there, not an admin";
}

TEST_F(WorldSaveTest, TheWorldHoldsAtMostTwentyThousandCreaturesHoweverTheyCome) {
  StartInstalled({"--world", RaptorWorld(20).string()});
  EXPECT_EQ(Run("sim.spawn raptor"), "the world holds at most 20000 creatures; it has 20000");
  EXPECT_EQ(Run("sim.destroy 1"), "ok");
  EXPECT_EQ(Run("sim.spawn raptor 2"), "the world holds at most 20000 creatures; it has 19999");
  EXPECT_EQ(Run("sim.spawn raptor"), "spawned 20001");
  EXPECT_EQ(Run("SaveWorld"), "World Saved");
  Stop();
  Start({"--world", SaveFile().string()});
  EXPECT_EQ(Run("sim.get 20000"), "20000 raptor progress=- interval=- chance=- healing=-");
}

}  // namespace
}  // namespace e2e
