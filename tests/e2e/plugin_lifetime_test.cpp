// The plugin's lifetime as the host gives it: loaded and started at the
// server's start next to whatever else is in the plugins folder, as
// PluginInfo.json says; plugins.unload and plugins.load on the console and
// RCON, each unload freeing the module so that every load starts afresh; the
// host's hot update, only when its settings ask for it; a server stop that
// unloads nothing; and what a save keeps across a restart.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <thread>

#include "tests/e2e/installed_plugin.h"

namespace e2e {
namespace {

using testsupport::AppliedValues;
using testsupport::StatusLine;

class LifetimeTest : public InstalledPluginTest {};

// Each logger formats its own lines: the host's keep the host's pattern while
// the plugin is loaded and after it is gone, and nothing the plugin left in
// the host's sinks is called once its module is freed.
TEST_F(LifetimeTest, AfterAnUnloadTheHostLogsAcceptsRconAndStopsCleanly) {
  StartServer();
  const std::regex hostLine(R"(\d\d/\d\d/\d\d \d\d:\d\d \[AsaApi\]\[info\] RCON client \S+ authenticated)");
  EXPECT_TRUE(std::regex_match(Run("sim.log 1"), hostLine)) << "while loaded";
  EXPECT_TRUE(Contains(Run("sim.log 100"), "[BrackwaterKit][info] BrackwaterKit initialized"));

  EXPECT_EQ(Run("plugins.unload BrackwaterKit"), "Successfully unloaded plugin");
  const auto late = Connect();
  ASSERT_TRUE(late->Authenticate(kPassword));
  EXPECT_TRUE(std::regex_match(late->Command("sim.log 1"), hostLine)) << "after the unload";
  EXPECT_EQ(late->Command("BrackwaterKit.Status"), "unknown command: BrackwaterKit.Status");
  EXPECT_EQ(server_->Terminate(), 0);
  server_.reset();
  EXPECT_TRUE(Contains(HostLog(), "[AsaApi][info] Stopping on ")) << HostLog();
}

// The host's own commands, with its replies and log lines, over RCON and
// as a player's console command (a green server message).
TEST_F(LifetimeTest, PluginsUnloadGivesEveryValueBackAndPluginsLoadTakesOverAgain) {
  StartServer();
  EXPECT_EQ(Run("plugins.unload BrackwaterKit"), "Successfully unloaded plugin");
  EXPECT_TRUE(Contains(Run("sim.log 1"), "[AsaApi][info] Unloaded plugin - BrackwaterKit"));
  EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarVanilla);
  EXPECT_EQ(Run("sim.get 2"), std::string("2 ruzadar ") + kRuzadarVanilla);
  EXPECT_EQ(Run("plugins.load BrackwaterKit"), "Successfully loaded plugin");
  EXPECT_TRUE(Contains(Run("sim.log 1"), "[AsaApi][info] Loaded plugin - BrackwaterKit"));
  EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarAtDefaults);
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart) << "fresh counters";

  EXPECT_EQ(Run("sim.console Ada plugins.unload BrackwaterKit"), "0,1,0,1 Successfully unloaded plugin");
  EXPECT_EQ(Run("sim.get 2"), std::string("2 ruzadar ") + kRuzadarVanilla);
  EXPECT_EQ(Run("sim.console Ada plugins.load BrackwaterKit"), "0,1,0,1 Successfully loaded plugin");
  EXPECT_EQ(Run("sim.get 2"), std::string("2 ruzadar ") + kRuzadarAtDefaults);

  EXPECT_EQ(Run("plugins.unload"), "Plugin not found");
  EXPECT_EQ(Run("plugins.load Elsewhere"), "Failed to load plugin - Plugin Elsewhere does not exist");
  EXPECT_TRUE(
      Contains(Run("sim.log 1"), "[AsaApi][warning] (API::ArkBaseApi::LoadPlugin) Plugin Elsewhere does not exist"));
}

// What an unload cannot give back stays the plugin's value in the world; the
// next load is a fresh module that takes it as the creature's own.
TEST_F(LifetimeTest, ALaterLoadTakesWhatAnUnloadCouldNotGiveBackAsTheCreaturesOwn) {
  StartServer();
  EXPECT_EQ(Run("sim.fault readonly 1"), "ok");
  EXPECT_EQ(Run("plugins.unload BrackwaterKit"), "Successfully unloaded plugin");
  EXPECT_TRUE(Contains(Run("sim.log 3"), "BrackwaterKit unload restoration failed for 1 of 2 Ruzadars: "));
  EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarAtDefaults);
  EXPECT_EQ(Run("sim.get 2"), std::string("2 ruzadar ") + kRuzadarVanilla);

  EXPECT_EQ(Run("sim.fault clear"), "ok");
  EXPECT_EQ(Run("plugins.load BrackwaterKit"), "Successfully loaded plugin");
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart) << "fresh counters";
  EXPECT_EQ(Run("plugins.unload BrackwaterKit"), "Successfully unloaded plugin");
  EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarAtDefaults);
  EXPECT_EQ(Run("sim.get 2"), std::string("2 ruzadar ") + kRuzadarVanilla);
}

// A stop leaves the plugin loaded, as the real host does: an unload would
// log that it could not give Ruzadar 1 its value back.
TEST_F(LifetimeTest, AServerStopCallsNoPluginUnload) {
  StartServer();
  EXPECT_EQ(Run("sim.fault readonly 1"), "ok");
  EXPECT_EQ(server_->Terminate(), 0);
  server_.reset();
  const std::string log = HostLog();
  EXPECT_FALSE(Contains(log, "unload restoration failed")) << log;
  EXPECT_TRUE(Contains(log, "[AsaApi][info] Server stopped")) << log;
}

// How an operator removes the plugin for good: unload (every value goes
// back), save, remove the folder. The next start, from that save, has the
// game's own values. The unload runs inside the host's own command, from a
// copy of its command table that outlives the module: nothing of the plugin
// may be left in it (on Windows the server would die right after the reply).
struct RemovalChannel {
  const char* name;
  const char* unload;  // the line that unloads, through the server's RCON
  const char* reply;
};

void PrintTo(const RemovalChannel& channel, std::ostream* out) {
  *out << channel.name;
}

class RemovalTest : public LifetimeTest, public testing::WithParamInterface<RemovalChannel> {};

TEST_P(RemovalTest, UnloadThenSaveThenRemoveTheFolderGivesEveryValueBackForGood) {
  directory_.WriteConfig(R"({"Advanced": {"OverrideSurgeChance": true, "SurgeChance": 0.5}})");
  StartInstalled();
  EXPECT_EQ(Run("sim.get 1"), "1 ruzadar progress=0.080000000000000002 interval=120 chance=0.5 healing=40");
  EXPECT_EQ(Run(GetParam().unload), GetParam().reply);
  EXPECT_EQ(Run("BrackwaterKit.Status"), "unknown command: BrackwaterKit.Status");
  EXPECT_EQ(Run("SaveWorld"), "World Saved");
  Stop();
  EXPECT_FALSE(Contains(HostLog(), "outlived its unloaded module")) << HostLog();
  std::filesystem::remove_all(PluginFolder());

  Start({"--world", SaveFile().string()});
  EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarVanilla);
  EXPECT_EQ(Run("sim.get 2"), std::string("2 ruzadar ") + kRuzadarVanilla);
  EXPECT_EQ(Run("sim.get 3"), std::string("3 ruzadar-child ") + kRuzadarVanilla);
  EXPECT_EQ(Run("BrackwaterKit.Status"), "unknown command: BrackwaterKit.Status");
}

INSTANTIATE_TEST_SUITE_P(PluginsUnload, RemovalTest,
                         testing::Values(RemovalChannel{"Rcon", "plugins.unload BrackwaterKit",
                                                        "Successfully unloaded plugin"},
                                         RemovalChannel{"Console", "sim.console Ada plugins.unload BrackwaterKit",
                                                        "0,1,0,1 Successfully unloaded plugin"}),
                         [](const testing::TestParamInfo<RemovalChannel>& info) { return info.param.name; });

// A save made while the plugin runs keeps its values, as a game save keeps
// the properties. The next start derives each Ruzadar's value from the class
// default again, so nothing compounds; but what the save held is what an
// unload then gives back, which is why a removal saves after the unload.
TEST_F(LifetimeTest, ASaveMadeWhileLoadedKeepsThePluginsValuesAndTheNextStartDerivesThemAgain) {
  StartInstalled();
  EXPECT_EQ(Run("SaveWorld"), "World Saved");
  Stop();

  Start({"--world", SaveFile().string()});
  EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarAtDefaults) << "0.02 x 4, not 0.08 x 4";
  EXPECT_EQ(Run("plugins.unload BrackwaterKit"), "Successfully unloaded plugin");
  EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarAtDefaults) << "what the save held";
}

// One plugin that cannot be loaded costs the others nothing.
TEST_F(LifetimeTest, ABrokenPluginBesideOursLeavesOursLoaded) {
  std::filesystem::create_directories(PluginsFolder() / "Broken");
  WriteFile(PluginsFolder() / "Broken" / ("Broken" + ModuleExtension()), "not a module");
  std::filesystem::create_directories(PluginsFolder() / "Empty");
  std::filesystem::create_directories(PluginFolder());
  WritePluginInfo(R"({"FullName": "BrackwaterKit", "Description": "Ruzadar evolution", "Version": 0.1})");
  StartInstalled();
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
  const std::string log = Run("sim.log 20");
  EXPECT_TRUE(Contains(log, "[AsaApi][warning] (API::PluginManager::LoadAllPlugins) Failed to load plugin - Broken: "))
      << log;
  EXPECT_TRUE(Contains(log, "is not a module this server can load")) << log;
  EXPECT_TRUE(Contains(log, "[AsaApi][info] Loaded plugin BrackwaterKit V0.1 (Ruzadar evolution)")) << log;
  EXPECT_TRUE(Contains(log, "[AsaApi][warning] (API::PluginManager::LoadAllPlugins) Plugin Empty does not exist"))
      << log;
  EXPECT_TRUE(Contains(log, "[AsaApi][info] Loaded all plugins")) << log;
}

TEST_F(LifetimeTest, AModuleNamedOnTheCommandLineThatIsMissingLeavesTheOthersLoaded) {
  StartServer({"--plugin", (directory_.Root() / "Missing.so").string()});
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
  EXPECT_TRUE(Contains(Run("sim.log 20"), "(API::PluginManager::LoadAllPlugins) Plugin Missing does not exist"));
}

// PluginInfo.json, read by the host before the module is loaded.
struct PluginInfoCase {
  const char* name;
  std::string pluginInfo;
  bool loaded;
  const char* logged;       // a line the host logs at start
  const char* unloadReply;  // plugins.unload BrackwaterKit, when loaded
};

class PluginInfoTest : public LifetimeTest, public ::testing::WithParamInterface<PluginInfoCase> {};

TEST_P(PluginInfoTest, DecidesWhatTheHostDoes) {
  std::filesystem::create_directories(PluginFolder());
  WritePluginInfo(GetParam().pluginInfo);
  StartInstalled();
  EXPECT_TRUE(Contains(Run("sim.log 20"), GetParam().logged)) << Run("sim.log 20");
  if (!GetParam().loaded) {
    EXPECT_EQ(Run("BrackwaterKit.Status"), "unknown command: BrackwaterKit.Status");
    EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarVanilla);
    return;
  }
  EXPECT_EQ(Run("plugins.unload BrackwaterKit"), GetParam().unloadReply);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, PluginInfoTest,
    ::testing::Values(
        PluginInfoCase{
            "NewerApiVersion", R"({"MinApiVersion": 99})", false,
            "[warning] (API::PluginManager::LoadAllPlugins) Plugin BrackwaterKit requires newer API version!", ""},
        PluginInfoCase{"OlderApiVersion", R"({"MinApiVersion": 1.0})", true,
                       "[info] Loaded plugin BrackwaterKit V1 (No description)", "Successfully unloaded plugin"},
        PluginInfoCase{"PreventUnloading", R"({"PreventUnloading": true})", true, "[info] Loaded all plugins",
                       "Failed to unload plugin - unloading is disabled (PreventUnloading=true)"},
        PluginInfoCase{"MissingDependency", R"({"Dependencies": ["Partner"]})", true,
                       "[error] 'BrackwaterKit' is missing a required plugin dependency: 'Partner'. The plugin may not "
                       "function correctly",
                       "Successfully unloaded plugin"},
        PluginInfoCase{"NotJson", "{", false, "PluginInfo.json: [json.exception.parse_error.101]", ""},
        PluginInfoCase{"WrongType", R"({"Version": "one"})", false, "PluginInfo.json: [json.exception.type_error.302]",
                       ""},
        PluginInfoCase{"LargerThanOneMebibyte", R"({"FullName": "Brackwater"})" + std::string(1024 * 1024, ' '), false,
                       "PluginInfo.json is larger than 1048576 bytes (1 MiB)", ""}),
    [](const ::testing::TestParamInfo<PluginInfoCase>& info) { return std::string(info.param.name); });

// ---- The host's hot update ---------------------------------------------------

// Without the host's AutomaticPluginReloading nothing looks for updates, not
// even after the real host's default five seconds.
TEST_F(LifetimeTest, AnUpdateWaitsUntilTheHostsSettingsTurnUpdatesOn) {
  StartInstalled();
  PutUpdate(BuiltModule());
  EXPECT_EQ(Check().rfind("automatic plugin reloading is off (settings.AutomaticPluginReloading in ", 0), 0U);
  std::this_thread::sleep_for(std::chrono::seconds(6));
  EXPECT_TRUE(UpdateWaiting());
  EXPECT_FALSE(Contains(Run("sim.log 50"), "Reloaded plugin"));
}

// AutomaticPluginReloadSeconds counts seconds: with 1000 of them, no check
// comes in the next few seconds to see an update, let alone take it.
TEST_F(LifetimeTest, AutomaticChecksComeAsManySecondsApartAsTheSettingSays) {
  WriteHostConfig(R"({"settings": {"AutomaticPluginReloading": true, "AutomaticPluginReloadSeconds": 1000}})");
  StartInstalled();
  PutUpdate(BuiltModule());
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_TRUE(Contains(Check(), "is new or still changing")) << "an automatic check saw it first";
}

TEST_F(LifetimeTest, AnUpdateTakenOnceUnchangedSavesTheWorldGivesBackAndStartsAfresh) {
  EnableUpdates();
  StartInstalled();
  EXPECT_EQ(Run("BrackwaterKit.Reload").rfind("BrackwaterKit reloaded transactionally;", 0), 0U);
  directory_.WriteConfig(R"({"GrowthMultiplier": 2})");
  EXPECT_EQ(Check(), "no update waiting");
  EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarAtDefaults);

  PutUpdate(BuiltModule());
  EXPECT_TRUE(Contains(Check(), "BrackwaterKit: update ")) << "seen, not taken yet";
  EXPECT_TRUE(UpdateWaiting());
  EXPECT_EQ(Check(), "BrackwaterKit: updated");
  EXPECT_FALSE(UpdateWaiting());
  EXPECT_EQ(InstalledModuleBytes(), BuiltModule());
  const std::string log = Run("sim.log 6");
  EXPECT_TRUE(Contains(log, "[AsaApi][info] Saving world before reloading plugins")) << log;
  EXPECT_TRUE(Contains(log, "[AsaApi][info] World saved.")) << log;
  EXPECT_TRUE(Contains(log, "[AsaApi][info] Reloaded plugin - BrackwaterKit")) << log;
  EXPECT_TRUE(std::filesystem::exists(SaveFile()));
  // Given back to 0.02, then the new config from a fresh start: no reload
  // counted, each Ruzadar matched once.
  EXPECT_EQ(Run("sim.get 1"), "1 ruzadar progress=0.040000000000000001 interval=120 chance=0.25 healing=40");
  EXPECT_EQ(Run("BrackwaterKit.Status"), StatusLine({.growth = 2,
                                                     .ownedActors = 2,
                                                     .counters = {.matchEvents = 2, .applied = 2},
                                                     .applied = AppliedValues{0.02, {0.04, 120, 0.25, 40}}}));
  EXPECT_FALSE(Contains(HostLog(), "outlived its unloaded module")) << HostLog();
}

TEST_F(LifetimeTest, WithoutSaveWorldBeforePluginReloadAnUpdateSavesNothing) {
  EnableUpdates(R"(, "SaveWorldBeforePluginReload": false)");
  StartInstalled();
  PutUpdate(BuiltModule());
  Check();
  EXPECT_EQ(Check(), "BrackwaterKit: updated");
  EXPECT_FALSE(Contains(Run("sim.log 20"), "Saving world"));
  EXPECT_FALSE(std::filesystem::exists(SaveFile()));
}

TEST_F(LifetimeTest, APluginThatPreventsUnloadingKeepsItsModuleAndIsWarnedAboutOnce) {
  EnableUpdates();
  std::filesystem::create_directories(PluginFolder());
  WritePluginInfo(R"({"PreventUnloading": true})");
  StartInstalled();
  PutUpdate("a newer module");
  for (int check = 0; check < 3; ++check) {
    EXPECT_EQ(Check(),
              "BrackwaterKit: update waiting; unloading is disabled (PreventUnloading=true), so it is "
              "applied at the next start");
  }
  EXPECT_EQ(CountOf(Run("sim.log 20"),
                    "[AsaApi][warning] Plugin 'BrackwaterKit' has PreventUnloading=true. Update "
                    "pending - restart the server to apply BrackwaterKit" +
                        ModuleExtension() + ".ArkApi."),
            1U);
  EXPECT_TRUE(UpdateWaiting());
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
}

// An update too large to read is refused at the server's own check, and
// its checks go on: the good update put in its place later is applied.
TEST_F(LifetimeTest, AfterAnUpdateTooLargeToReadTheServersChecksGoOn) {
  WriteHostConfig(R"({"settings": {"AutomaticPluginReloading": true, "AutomaticPluginReloadSeconds": 1}})");
  StartInstalled();
  PutUpdate("");
  std::filesystem::resize_file(UpdateFile(), std::uintmax_t{64} << 30);
  // The path as the server shows it: its own separators under Wine.
  const std::string refused = "BrackwaterKit" + ModuleExtension() + ".ArkApi is larger than 268435456 bytes (256 MiB)";
  std::string log;
  for (int attempt = 0; attempt < 300 && !Contains(log, refused); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    log = Run("sim.log 5");
  }
  ASSERT_TRUE(Contains(log, refused)) << log;
  EXPECT_TRUE(Contains(log, "[AsaApi][warning] Plugin update refused for BrackwaterKit: ")) << log;
  std::filesystem::remove(UpdateFile());
  PutUpdate(BuiltModule());
  for (int attempt = 0; attempt < 300 && UpdateWaiting(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_FALSE(UpdateWaiting()) << "no check took it within 30 seconds";
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
}

TEST_F(LifetimeTest, AnUpdateIsAppliedAtTheServersNextCheckWithoutBeingAsked) {
  WriteHostConfig(R"({"settings": {"AutomaticPluginReloading": true, "AutomaticPluginReloadSeconds": 1}})");
  StartInstalled();
  PutUpdate(BuiltModule());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (UpdateWaiting() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(UpdateWaiting()) << "no check within 30 seconds";
  std::string log;
  for (int attempt = 0; attempt < 100 && !Contains(log, "Reloaded plugin - BrackwaterKit"); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    log = Run("sim.log 3");
  }
  EXPECT_TRUE(Contains(log, "Reloaded plugin - BrackwaterKit")) << log;
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
}

}  // namespace
}  // namespace e2e
