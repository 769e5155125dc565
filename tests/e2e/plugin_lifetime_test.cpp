// The plugin's lifetime as the host gives it: an unload frees the module, so
// the host must keep nothing of it and every load starts afresh; and the
// host's hot update (an ".ArkApi" file beside the module) gives back, swaps
// the file and starts again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "tests/e2e/server_fixture.h"
#include "tests/support/host_log.h"

namespace e2e {
namespace {

constexpr const char* kRuzadarAtDefaults = "progress=0.080000000000000002 interval=120 chance=0.25 healing=40";
constexpr const char* kRuzadarVanilla = "progress=0.02 interval=120 chance=0.25 healing=40";

using testsupport::AppliedValues;
using testsupport::StatusLine;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class LifetimeTest : public ServerTest {
 protected:
  // A copy of the module in the server's plugin folder, where an update can
  // be put beside it without touching the build's own file.
  std::filesystem::path InstalledModule() const {
    const std::filesystem::path built(PluginModulePath());
    const std::filesystem::path folder = directory_.Root() / "ArkApi" / "Plugins" / built.stem();
    std::filesystem::create_directories(folder);
    return folder / built.filename();
  }

  void StartInstalled() {
    const std::filesystem::path module = InstalledModule();
    std::filesystem::copy_file(PluginModulePath(), module, std::filesystem::copy_options::overwrite_existing);
    server_ = std::make_unique<ServerProcess>(std::vector<std::string>{"--server-dir", directory_.Root().string(),
                                                                       "--rcon-port", "0", "--rcon-password", kPassword,
                                                                       "--no-console-log"});
    port_ = server_->RconPort();
  }

  void PutUpdate() const {
    std::filesystem::path update = InstalledModule();
    update += ".ArkApi";
    std::filesystem::copy_file(PluginModulePath(), update);
  }

  bool UpdateWaiting() const {
    std::filesystem::path update = InstalledModule();
    update += ".ArkApi";
    return std::filesystem::exists(update);
  }
};

// Each logger formats its own lines: the host's keep the host's pattern while
// the plugin is loaded and after it is gone, and nothing the plugin left in
// the host's sinks is called once its module is freed.
TEST_F(LifetimeTest, AfterAnUnloadTheHostLogsAcceptsRconAndStopsCleanly) {
  StartServer();
  const std::regex hostLine(R"(\d\d/\d\d/\d\d \d\d:\d\d \[AsaApi\]\[info\] RCON client \S+ authenticated)");
  EXPECT_TRUE(std::regex_match(Run("sim.log 1"), hostLine)) << "while loaded";
  EXPECT_TRUE(Contains(Run("sim.log 100"), "[BrackwaterKit][info] BrackwaterKit initialized"));

  EXPECT_EQ(Run("sim.plugin unload"), "ok");
  const auto late = Connect();
  ASSERT_TRUE(late->Authenticate(kPassword));
  EXPECT_TRUE(std::regex_match(late->Command("sim.log 1"), hostLine)) << "after the unload";
  EXPECT_EQ(late->Command("BrackwaterKit.Status"), "unknown command: BrackwaterKit.Status");
  EXPECT_EQ(server_->Terminate(), 0);
  server_.reset();
  const std::string log = testsupport::HostLogText(directory_.Root());
  EXPECT_TRUE(Contains(log, "[AsaApi][info] Stopping on ")) << log;
}

// What an unload cannot give back stays the plugin's value in the world; the
// next load is a fresh module that takes it as the creature's own.
TEST_F(LifetimeTest, ALaterLoadTakesWhatAnUnloadCouldNotGiveBackAsTheCreaturesOwn) {
  StartServer();
  EXPECT_EQ(Run("sim.fault readonly 1"), "ok");
  EXPECT_EQ(Run("sim.plugin unload"), "ok");
  EXPECT_TRUE(Contains(Run("sim.log 3"), "BrackwaterKit unload restoration failed for 1 of 2 Ruzadars: "));
  EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarAtDefaults);
  EXPECT_EQ(Run("sim.get 2"), std::string("2 ruzadar ") + kRuzadarVanilla);

  EXPECT_EQ(Run("sim.fault clear"), "ok");
  EXPECT_EQ(Run("sim.plugin load"), "ok");
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart) << "fresh counters";
  EXPECT_EQ(Run("sim.plugin unload"), "ok");
  EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarAtDefaults);
  EXPECT_EQ(Run("sim.get 2"), std::string("2 ruzadar ") + kRuzadarVanilla);
}

TEST_F(LifetimeTest, AnUpdateGivesBackReplacesTheModuleAndStartsAfresh) {
  StartInstalled();
  EXPECT_EQ(Run("BrackwaterKit.Reload").rfind("BrackwaterKit reloaded transactionally;", 0), 0U);
  directory_.WriteConfig(R"({"GrowthMultiplier": 2})");
  EXPECT_EQ(Run("sim.plugin check"), "ok") << "nothing waiting";
  EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarAtDefaults);

  PutUpdate();
  EXPECT_EQ(Run("sim.plugin check"), "ok");
  EXPECT_FALSE(UpdateWaiting());
  const std::string log = Run("sim.log 4");
  EXPECT_TRUE(Contains(log, "[AsaApi][info] Unloading plugin ")) << log;
  EXPECT_TRUE(Contains(log, "[AsaApi][info] Reloaded plugin - BrackwaterKit")) << log;
  // Given back to 0.02, then the new config from a fresh start: no reload
  // counted, each Ruzadar matched once.
  EXPECT_EQ(Run("sim.get 1"), "1 ruzadar progress=0.040000000000000001 interval=120 chance=0.25 healing=40");
  EXPECT_EQ(Run("BrackwaterKit.Status"), StatusLine({.growth = 2,
                                                     .ownedActors = 2,
                                                     .counters = {.matchEvents = 2, .applied = 2},
                                                     .applied = AppliedValues{0.02, {0.04, 120, 0.25, 40}}}));
}

TEST_F(LifetimeTest, AnUpdateIsAppliedAtTheServersNextCheckWithoutBeingAsked) {
  StartInstalled();
  PutUpdate();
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
