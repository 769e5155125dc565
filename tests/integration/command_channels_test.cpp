// A whole administration session with the real module through chat, console
// and RCON: status, a spawn, a reload with a changed file, a refused rename,
// status again and the unload, every reply compared as a whole string.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "tests/integration/module_fixture.h"

namespace plugintest {
namespace {

using testsupport::Color;
constexpr Color kGreen = testsupport::kSuccessColor;
constexpr Color kRed = testsupport::kFailureColor;

struct Reply {
  std::string sender;
  Color color;
  std::string text;
  bool operator==(const Reply&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reply& reply) {
  return out << reply.sender << " (" << reply.color[0] << "," << reply.color[1] << "," << reply.color[2] << ","
             << reply.color[3] << ") " << reply.text;
}

std::vector<Reply> RepliesTo(AShooterPlayerController* player) {
  std::vector<Reply> replies;
  for (const sim::PlayerMessage& message : sim::PlayerMessages(player)) {
    replies.push_back(
        {message.pluginPath, {message.color.R, message.color.G, message.color.B, message.color.A}, message.text});
  }
  sim::ClearPlayerMessages(player);
  return replies;
}

TEST_F(ModuleTest, AdministrationSessionOnChatConsoleAndRcon) {
  const std::string module = plugin_->LoadedPath();
  sim::CreateWorld();
  Start("{}");
  AShooterPlayerController* admin = sim::CreatePlayer("Ada", true);
  AShooterPlayerController* guest = sim::CreatePlayer("Gus", false);

  // Status on every channel; the host matches names in any letter case.
  const std::string firstStatus = StatusLine({});
  ASSERT_TRUE(sim::DispatchChatCommand(admin, "BrackwaterKit.Status"));
  ASSERT_TRUE(sim::DispatchConsoleCommand(admin, "brackwaterkit.status extra words"));
  EXPECT_EQ(RepliesTo(admin), (std::vector<Reply>{{module, kGreen, firstStatus}, {module, kGreen, firstStatus}}));
  EXPECT_EQ(Rcon("BRACKWATERKIT.STATUS"), firstStatus);
  ASSERT_TRUE(sim::DispatchChatCommand(guest, "BrackwaterKit.Reload"));
  EXPECT_EQ(RepliesTo(guest), (std::vector<Reply>{{module, kRed, "You must be a server admin to use this command"}}));

  AActor* ruzadar = sim::SpawnActor(sim::Classes().ruzadar);
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.08, 120, 0.25, 40}));

  // Reload from chat with a changed file.
  server_.WriteConfig(R"({"GrowthMultiplier": 2})");
  ASSERT_TRUE(sim::DispatchChatCommand(admin, "BrackwaterKit.Reload"));
  EXPECT_EQ(
      RepliesTo(admin),
      (std::vector<Reply>{
          {module, kGreen,
           "BrackwaterKit reloaded transactionally; matched 1, changed 1, restored 0, external changes preserved 0. " +
               StatusLine({.growth = 2,
                           .ownedActors = 1,
                           .counters = {.matchEvents = 2, .applied = 2, .reloads = 1},
                           .applied = AppliedValues{0.02, {0.04, 120, 0.25, 40}}})}}));
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.04, 120, 0.25, 40}));

  // A rename is refused on the console and over RCON; nothing changes.
  const std::string refused = "Command names cannot change during reload; restart the server to apply them";
  server_.WriteConfig(R"({"GrowthMultiplier": 3, "Commands": {"Status": "BrackwaterKit.Info"}})");
  ASSERT_TRUE(sim::DispatchConsoleCommand(admin, "BrackwaterKit.Reload"));
  EXPECT_EQ(RepliesTo(admin), (std::vector<Reply>{{module, kRed, refused}}));
  EXPECT_EQ(Rcon("BrackwaterKit.Reload"), refused);
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.04, 120, 0.25, 40}));

  ASSERT_TRUE(sim::DispatchConsoleCommand(admin, "BrackwaterKit.Status"));
  const std::string lastStatus = StatusLine({.growth = 2,
                                             .ownedActors = 1,
                                             .counters = {.matchEvents = 2, .applied = 2, .reloads = 1},
                                             .applied = AppliedValues{0.02, {0.04, 120, 0.25, 40}}});
  EXPECT_EQ(RepliesTo(admin), (std::vector<Reply>{{module, kGreen, lastStatus}}));
  EXPECT_EQ(Status(), lastStatus);

  plugin_->Unload();

  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.02, 120, 0.25, 40}));
  EXPECT_FALSE(sim::DispatchChatCommand(admin, "BrackwaterKit.Status"));
  EXPECT_FALSE(sim::DispatchConsoleCommand(admin, "BrackwaterKit.Reload"));
  RCONClientConnection* late = sim::CreateRconConnection();
  EXPECT_FALSE(sim::DispatchRconCommand(late, 1, "BrackwaterKit.Status"));
  sim::DestroyRconConnection(late);
  EXPECT_EQ(PluginLog(), (std::vector<LogEntry>{{spdlog::level::info, kInitializedLine},
                                                {spdlog::level::err, "Admin command failed: " + refused},
                                                {spdlog::level::err, "RCON command failed: " + refused}}));
}

// Another plugin (here the test itself, a module of its own) holds
// BrackwaterKit.Reload before the plugin starts. The host takes the name
// twice: the start succeeds, and a typed Reload runs the other plugin's
// command. The unload leaves the removal to the host, which takes out the
// plugin's own commands by module, so the other plugin keeps its command.
TEST_F(ModuleTest, ANameAnotherPluginHoldsRunsTheOtherPluginsCommandAndKeepsItAfterTheUnload) {
  int otherRuns = 0;
  AsaApi::GetCommands().AddRconCommand(FString("brackwaterkit.reload"),
                                       [&otherRuns](RCONClientConnection*, RCONPacket*, UWorld*) { ++otherRuns; });
  sim::CreateWorld();
  Start("{}");
  EXPECT_EQ(PluginLog(), std::vector<LogEntry>{plugintest::kInitialized});
  RCONClientConnection* rcon = sim::CreateRconConnection();
  ASSERT_TRUE(sim::DispatchRconCommand(rcon, 1, "BrackwaterKit.Reload"));
  EXPECT_EQ(otherRuns, 1);
  EXPECT_TRUE(sim::RconMessages(rcon).empty()) << "the plugin's reload did not run";
  EXPECT_EQ(Status().rfind("BrackwaterKit: enabled,", 0), 0U);

  plugin_->Unload();
  EXPECT_EQ(sim::RegisteredCommands(sim::CommandChannel::kRcon), Names{"brackwaterkit.reload"});
  EXPECT_TRUE(sim::DispatchRconCommand(rcon, 2, "BrackwaterKit.Reload"));
  EXPECT_EQ(otherRuns, 2) << "the other plugin's command runs on";
  sim::DestroyRconConnection(rcon);
}

}  // namespace
}  // namespace plugintest
