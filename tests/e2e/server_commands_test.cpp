// The plugin and the sim. commands through the real server over RCON: the
// plugin's status and reload replies as whole strings, values after spawn,
// reload and unload, players, faults, the late-load case and a world-less
// start.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/server_fixture.h"

namespace e2e {
namespace {

using testsupport::AppliedValues;
using testsupport::StatusLine;

// Adds nothing to ServerTest. The name only groups these tests under their own suite.
class CommandsTest : public ServerTest {};

// The expected ids assume the starting world already holds actors 1 to 5, with actor 5 a ptero.
// The two spawned Ruzadars therefore get 6 and 7, and the child gets 8.
TEST_F(CommandsTest, SpawnedRuzadarsAreConfiguredOtherKindsAreLeftAlone) {
  StartServer();
  EXPECT_EQ(Run("sim.spawn ruzadar 2"), "spawned 6 7");
  EXPECT_EQ(Run("sim.spawn ruzadar-child"), "spawned 8");
  EXPECT_EQ(Run("sim.get 6"), std::string("6 ruzadar ") + kRuzadarAtDefaults);
  EXPECT_EQ(Run("sim.get 7"), std::string("7 ruzadar ") + kRuzadarAtDefaults);
  // The child has the properties but is not the Ruzadar's exact Blueprint.
  EXPECT_EQ(Run("sim.get 8"), std::string("8 ruzadar-child ") + kRuzadarVanilla);
  EXPECT_EQ(Run("sim.get 5"), "5 ptero progress=- interval=- chance=- healing=-");
  // Four owned actors and four applies: the starting world's two Ruzadars plus the two spawned
  // here. The child adds to neither count.
  EXPECT_EQ(Run("BrackwaterKit.Status"), StatusLine({.ownedActors = 4,
                                                     .counters = {.matchEvents = 4, .applied = 4},
                                                     .applied = AppliedValues{0.02, {0.08, 120, 0.25, 40}}}));
}

TEST_F(CommandsTest, ReloadWithAChangedFileRepliesWithCountsAndStatusAndChangesTheValues) {
  StartServer();
  directory_.WriteConfig(R"({"GrowthMultiplier": 2,
                             "Advanced": {"OverrideSurgeChance": true, "SurgeChance": 0.5}})");
  EXPECT_EQ(Run("BrackwaterKit.Reload"),
            "BrackwaterKit reloaded transactionally; matched 2, changed 2, restored 0, external changes preserved 0. " +
                StatusLine({.growth = 2,
                            .ownedActors = 2,
                            .counters = {.matchEvents = 4, .applied = 4, .reloads = 1},
                            .applied = AppliedValues{0.02, {0.04, 120, 0.5, 40}}}));
  // The expected text carries the full printed digits of the double, so the value is compared as
  // an exact string and not within a tolerance.
  EXPECT_EQ(Run("sim.get 1"), "1 ruzadar progress=0.040000000000000001 interval=120 chance=0.5 healing=40");
}

// Actor 2's progress is changed from outside before the unload. The unload puts actor 1 back to
// vanilla but leaves actor 2's 0.5, and a second unload is refused with its own message.
TEST_F(CommandsTest, AnExternalChangeSurvivesTheUnloadWhichGivesBackWhatThePluginOwns) {
  StartServer();
  EXPECT_EQ(Run("sim.set 2 progress 0.5"), "ok");
  EXPECT_EQ(Run("plugins.unload BrackwaterKit"), "Successfully unloaded plugin");
  EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarVanilla);
  EXPECT_EQ(Run("sim.get 2"), "2 ruzadar progress=0.5 interval=120 chance=0.25 healing=40");
  EXPECT_EQ(Run("BrackwaterKit.Status"), "unknown command: BrackwaterKit.Status");
  EXPECT_EQ(Run("plugins.unload BrackwaterKit"), "Failed to unload plugin - Plugin BrackwaterKit is not loaded");

  // Loading again re-applies the defaults to actor 1, and a repeated load is refused just as the
  // repeated unload was.
  EXPECT_EQ(Run("plugins.load BrackwaterKit"), "Successfully loaded plugin");
  EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarAtDefaults);
  EXPECT_EQ(Run("plugins.load BrackwaterKit"), "Failed to load plugin - Plugin BrackwaterKit was already loaded");
}

// A lower-case command name still runs from chat. A non-admin is refused, and a player made admin
// can use the console. A console line from "-" gives no reply, and a chat line that names no
// command is still answered as an unknown command.
TEST_F(CommandsTest, ChatAndConsoleRepliesCarryTheirColourAndTheAdminRule) {
  StartServer();
  EXPECT_EQ(Run("sim.chat Ada brackwaterkit.status"), std::string("0.2,1,0.2,1 ") + kStatusAtStart);
  EXPECT_EQ(Run("sim.chat Bob BrackwaterKit.Status"), "1,0.2,0.2,1 You must be a server admin to use this command");
  EXPECT_EQ(Run("sim.player Bob admin"), "ok");
  EXPECT_EQ(Run("sim.console Bob BrackwaterKit.Status"), std::string("0.2,1,0.2,1 ") + kStatusAtStart);
  EXPECT_EQ(Run("sim.console - BrackwaterKit.Status"), "(no reply)");
  EXPECT_EQ(Run("sim.player Cy player"), "ok");
  EXPECT_EQ(Run("sim.chat Cy hello there"), "unknown command: hello");
}

// One wrong command line and the exact single-line reply it must get.
struct Mistake {
  const char* line;
  const char* reply;
};

TEST_F(CommandsTest, MistakesAnswerOneLineAndChangeNothing) {
  StartServer();
  const Mistake mistakes[] = {
      {"sim.get 99", "unknown actor: 99"},
      {"sim.get one", "bad number: one"},
      {"sim.get", "usage: sim.get <id>"},
      {"sim.spawn dodo 2", "unknown kind: dodo"},
      {"sim.spawn ruzadar 0", "count must be from 1 to 1000"},
      {"sim.spawn ruzadar many", "bad number: many"},
      {"sim.set 1 chance lots", "bad number: lots"},
      {"sim.set 1 colour 3", "unknown property: colour (progress, interval, chance or healing)"},
      {"sim.set 99 chance 0.1", "unknown actor: 99"},
      {"sim.destroy 99", "unknown actor: 99"},
      {"sim.world create", "a world exists already"},
      {"sim.world flatten", "usage: sim.world <create|destroy>"},
      {"sim.player Ada king", "usage: sim.player <name> <admin|player>"},
      {"sim.chat Zed BrackwaterKit.Status", "unknown player: Zed"},
      {"sim.log -3", "bad number: -3"},
      {"sim.fault readonly 99", "unknown actor: 99"},
      {"sim.fault reflection dodo chance", "unknown kind: dodo"},
      {"sim.fault melt",
       "usage: sim.fault <readonly <id>|inaccessible <id>|restore <id>|reflection <kind> "
       "<property>|sender|clear>"},
      {"sim.teleport 1", "unknown command: sim.teleport"},
      {"Teleport 1", "unknown command: Teleport"},
  };
  // Each reply is compared whole, and the line is streamed on failure so that the failing case is
  // named.
  for (const Mistake& mistake : mistakes) {
    EXPECT_EQ(Run(mistake.line), mistake.reply) << mistake.line;
  }
  // After all the mistakes, actor 1 still has the defaults, the failed spawns made no actor 6, and
  // the status is unchanged. None of the mistakes had a side effect.
  EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarAtDefaults);
  EXPECT_EQ(Run("sim.get 6"), "unknown actor: 6");
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
}

// Destroying one actor and then the world removes both. Spawn and reload are then refused until a
// world exists again.
TEST_F(CommandsTest, DestroyedActorsAreGoneAndNoLongerOwned) {
  StartServer();
  EXPECT_EQ(Run("sim.destroy 1"), "ok");
  EXPECT_EQ(Run("sim.get 1"), "unknown actor: 1");
  EXPECT_EQ(Run("sim.world destroy"), "ok");
  EXPECT_EQ(Run("sim.get 2"), "unknown actor: 2");
  EXPECT_EQ(Run("sim.spawn ruzadar"), "no world");
  EXPECT_EQ(Run("BrackwaterKit.Reload"), "ARK world is not available; configuration was not changed");
  // A new world is the world file's again, with new ids.
  EXPECT_EQ(Run("sim.world create"), "ok");
  EXPECT_EQ(Run("sim.get 6"), std::string("6 ruzadar ") + kRuzadarAtDefaults);
}

// A reflection fault on the chance property stops the new Ruzadar from being configured: it keeps
// the vanilla values.
TEST_F(CommandsTest, AReflectionFaultMakesSpawnsFailUntilCleared) {
  StartServer();
  EXPECT_EQ(Run("sim.fault reflection ruzadar chance"), "ok");
  EXPECT_EQ(Run("sim.spawn ruzadar"), "spawned 6");
  EXPECT_EQ(Run("sim.get 6"), std::string("6 ruzadar ") + kRuzadarVanilla);
  // The new Ruzadar is neither owned nor counted as applied; its failure is counted.
  // Both applies of the spawn (before and after the game's BeginPlay) failed.
  EXPECT_EQ(Run("BrackwaterKit.Status"), StatusLine({.ownedActors = 2,
                                                     .counters = {.matchEvents = 2, .applied = 2, .failures = 2},
                                                     .applied = AppliedValues{0.02, {0.08, 120, 0.25, 40}}}));

  // Clearing the fault lets the next spawn be configured normally again.
  EXPECT_EQ(Run("sim.fault clear"), "ok");
  EXPECT_EQ(Run("sim.spawn ruzadar"), "spawned 7");
  EXPECT_EQ(Run("sim.get 7"), std::string("7 ruzadar ") + kRuzadarAtDefaults);
}

TEST_F(CommandsTest, AReadOnlyActorFailsTheReloadAndNothingChangesUntilCleared) {
  StartServer();
  directory_.WriteConfig(R"({"GrowthMultiplier": 2})");
  // The fault is set after the new config is written, so the reload reaches actor 2 and fails
  // there.
  EXPECT_EQ(Run("sim.fault readonly 2"), "ok");
  // Nothing lands on the read-only Ruzadar, so nothing needs writing back;
  // the one committed before it is undone, and nothing is put in force.
  EXPECT_EQ(Run("BrackwaterKit.Reload"), "transaction commit failed");
  // The log names the Ruzadar (creature 2 of the world's 5) and why it failed.
  const std::string log = Run("sim.log 2");
  // The text is found rather than compared whole, because the line contains an actor address
  // printed after "0x" that differs between runs.
  EXPECT_NE(log.find("[BrackwaterKit][error] World transaction failed at creature 2 of 5 (actor 0x"), std::string::npos)
      << log;
  EXPECT_NE(log.find("): Ruzadar property write or readback failed\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[BrackwaterKit][error] RCON command failed: transaction commit failed"), std::string::npos)
      << log;
  // Both Ruzadars still hold the defaults and the status is the one at start, so the failed reload
  // left nothing behind.
  EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarAtDefaults);
  EXPECT_EQ(Run("sim.get 2"), std::string("2 ruzadar ") + kRuzadarAtDefaults);
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);

  EXPECT_EQ(Run("sim.fault clear"), "ok");
  // rfind from position 0 is a starts-with test: only the counts at the front of the reply are
  // checked, not the status that follows.
  EXPECT_EQ(Run("BrackwaterKit.Reload").rfind("BrackwaterKit reloaded transactionally; matched 2, changed 2,", 0), 0U);
  EXPECT_EQ(Run("sim.get 2"), "2 ruzadar progress=0.040000000000000001 interval=120 chance=0.25 healing=40");
}

// With the sender fault set, a chat command gets no reply and the failure is the last log line.
// After the fault is cleared, a chat from another admin is answered normally.
TEST_F(CommandsTest, AThrowingMessageSenderIsLoggedAndTheServerGoesOn) {
  StartServer();
  EXPECT_EQ(Run("sim.fault sender"), "ok");
  EXPECT_EQ(Run("sim.chat Ada BrackwaterKit.Status"), "(no reply)");
  const std::string log = Run("sim.log 1");
  EXPECT_NE(log.find("Could not send BrackwaterKit player response: "), std::string::npos) << log;
  EXPECT_EQ(Run("sim.fault clear"), "ok");
  EXPECT_EQ(Run("sim.player Ada2 admin"), "ok");  // Ada's next second has not begun
  EXPECT_EQ(Run("sim.chat Ada2 BrackwaterKit.Status"), std::string("0.2,1,0.2,1 ") + kStatusAtStart);
}

// sim.log N returns the last N log lines joined by newlines. With N of 1 there is no newline, and
// the most recent line mentions authentication.
TEST_F(CommandsTest, LogShowsTheLastLinesAsTheSinksWroteThem) {
  StartServer();
  const std::string log = Run("sim.log 100");
  EXPECT_NE(log.find("[BrackwaterKit][info] BrackwaterKit initialized"), std::string::npos) << log;
  const std::string last = Run("sim.log 1");
  EXPECT_EQ(last.find('\n'), std::string::npos) << last;
  EXPECT_NE(last.find("authenticated"), std::string::npos) << last;
}

// The world exists before the plugin loads, and its Ruzadars must still get the defaults.
TEST_F(CommandsTest, LateLoadReappliesToTheWorldThatWasThereFirst) {
  StartServer({"--world-first"});
  EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarAtDefaults);
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
}

// Without a world, spawn and reload are refused. The first actor spawned into the created world
// gets id 1, so that world starts with no actors.
TEST_F(CommandsTest, WithoutAWorldSpawnsAndReloadsAreRefusedUntilOneIsCreated) {
  StartServer({"--no-world"});
  EXPECT_EQ(Run("sim.spawn ruzadar"), "no world");
  EXPECT_EQ(Run("BrackwaterKit.Reload"), "ARK world is not available; configuration was not changed");
  EXPECT_EQ(Run("sim.world create"), "ok");
  EXPECT_EQ(Run("sim.spawn ruzadar"), "spawned 1");
  EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarAtDefaults);
}

// The world file adds a kind "giant" whose parent is ruzadar, with its own chance default. Actor 2
// reads back that class's values with chance 0.75. An admin player named in the file can use chat
// commands, and the status is StatusLine's defaults.
TEST_F(CommandsTest, AWorldFileBringsItsOwnKindsAndPlayers) {
  const std::filesystem::path world = directory_.Root() / "world.json";
  std::ofstream(world) << R"({
    "classes": [{"kind": "giant", "name": "Giant_Axolotl_C", "blueprint": "/Game/Mods/Giant/Giant.Giant",
                 "parent": "ruzadar", "defaults": {"EvolveSurgeChance": 0.75}}],
    "dinos": [{"kind": "giant", "count": 2}],
    "players": [{"name": "Eve", "admin": true}]})";
  StartServer({"--world", world.string()});
  EXPECT_EQ(Run("sim.get 2"), "2 giant progress=0.02 interval=120 chance=0.75 healing=40");
  EXPECT_EQ(Run("sim.chat Eve BrackwaterKit.Status"), "0.2,1,0.2,1 " + StatusLine({}));
}

}  // namespace
}  // namespace e2e
