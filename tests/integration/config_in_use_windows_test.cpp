// Windows: config.json held open without sharing by another program (an
// editor saving, a backup tool) while the plugin starts. The plugin waits a
// moment for it and then names the cause, rather than starting disabled with
// the message of a missing file.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/module_fixture.h"
#include "tests/support/vocabulary.h"

namespace plugintest {
namespace {

// config.json opened the way such programs open it: no sharing at all.
HANDLE HoldWithoutSharing(const std::filesystem::path& file) {
  HANDLE held = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(held, INVALID_HANDLE_VALUE) << "could not hold " << file.string();
  return held;
}

TEST_F(ModuleTest, AConfigHeldOpenByAnotherProgramIsNamedAsInUse) {
  sim::CreateWorld();
  server_.WriteConfig(R"({"GrowthMultiplier": 2})");
  const HANDLE held = HoldWithoutSharing(server_.ConfigPath());
  plugin_->Init();
  ::CloseHandle(held);

  const std::vector<LogEntry> log = PluginLog();
  ASSERT_EQ(log.size(), 2U);
  EXPECT_EQ(log[0], (LogEntry{spdlog::level::critical,
                              "Config load failed; plugin is safely disabled: Can't open "
                              "config.json at " +
                                  server_.ConfigPath().string() + ": the file is in use by another program"}));
  EXPECT_EQ(Status(), StatusLine({.enabled = false}));
  const std::string reload = Rcon("BrackwaterKit.Reload");
  EXPECT_TRUE(reload.starts_with("BrackwaterKit reloaded transactionally;")) << "once the program lets go: " << reload;
  plugin_->Unload();
}

TEST_F(ModuleTest, AConfigLetGoWithinTheWaitIsRead) {
  server_.WriteConfig(R"({"GrowthMultiplier": 2})");
  const HANDLE held = HoldWithoutSharing(server_.ConfigPath());
  std::thread program([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ::CloseHandle(held);
  });
  plugin_->Init();
  program.join();

  EXPECT_EQ(PluginLog(), std::vector<LogEntry>{kInitialized});
  EXPECT_EQ(Status(), StatusLine({.growth = 2}));
  plugin_->Unload();
}

}  // namespace
}  // namespace plugintest
