// Where the module lies, as the host loads it: the host knows a plugin's
// messaging manager by the module file name the plugin reports, which keeps
// at most MAX_PATH - 1 (259) units, so a module under a longer path is known
// by its first 259; and the plugin finds its config.json beside the module
// it was loaded from, whatever the server directory's name holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sim/engine/engine.h"
#include "sim/host/sim_host.h"
#include "tests/support/built_plugin.h"
#include "tests/support/server_directory.h"

#if defined(_WIN32)
#  include <windows.h>
#endif

namespace {

// Wine leaves a module file name that GetModuleFileNameW cut at the buffer's
// end unterminated, where Windows (since Vista) terminates it. The host's
// GetDllName, which the module built on the host's headers runs here, relies
// on the terminator.
bool WineLeavesCutModuleNamesUnterminated() {
#if defined(_WIN32)
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

TEST(ModulePathTest, AModuleUnderAPathLongerThan259UnitsIsKnownByItsFirst259) {
  if (WineLeavesCutModuleNamesUnterminated()) {
    GTEST_SKIP() << "Wine does not terminate a module file name cut at MAX_PATH; the host's GetDllName needs Windows";
  }
  testsupport::TempServerDirectory server;
  const std::filesystem::path folder = server.Root() / std::string(150, 'm') / std::string(150, 'p');
  std::filesystem::create_directories(folder);
  const std::filesystem::path module = folder / std::filesystem::path(testsupport::BuiltPluginPath()).filename();
  std::filesystem::copy_file(testsupport::BuiltPluginPath(), module);
  const std::string path = module.string();
  ASSERT_GT(path.size(), 260U);
  const std::int64_t allocationsAtStart = sim::LiveAllocations();

  const std::unique_ptr<simserver::PluginModule> plugin = testsupport::OpenPlugin(path);
  server.WriteConfig("{}");
  plugin->Init();
  AShooterPlayerController* admin = sim::CreatePlayer("Ada", true);
  ASSERT_TRUE(sim::DispatchChatCommand(admin, "BrackwaterKit.Status"));
  plugin->Unload();

  const std::vector<sim::PlayerMessage> messages = sim::PlayerMessages(admin);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].pluginPath, path.substr(0, 259));
  EXPECT_EQ(sim::LiveAllocations(), allocationsAtStart) << "host memory not released";
}

// The host reports the server directory in the ANSI code page on Windows, a
// name with characters that code page lacks (here a Chinese and an emoji one
// beside Latin ones) included; it loads the module from the plugin folder
// there, and the plugin reads its file from that folder.
TEST(ModulePathTest, TheConfigBesideTheModuleIsReadUnderAnyServerDirectory) {
  testsupport::TempServerDirectory server;
  const std::filesystem::path root = server.Root() / u8"J\u00F6rg \u4E2D\u6587 \U0001F98E";
  const std::filesystem::path folder = root / "ArkApi" / "Plugins" / "BrackwaterKit";
  std::filesystem::create_directories(folder);
  const std::filesystem::path module = folder / std::filesystem::path(testsupport::BuiltPluginPath()).filename();
  std::filesystem::copy_file(testsupport::BuiltPluginPath(), module);
  std::ofstream(folder / "config.json", std::ios::binary) << R"({"GrowthMultiplier": 2.5})";
  const std::u8string rootText = root.u8string();
  sim::SetServerDirectory(std::string(rootText.begin(), rootText.end()));
  const std::u8string moduleText = module.u8string();
  const std::int64_t allocationsAtStart = sim::LiveAllocations();

  const std::unique_ptr<simserver::PluginModule> plugin =
      testsupport::OpenPlugin(std::string(moduleText.begin(), moduleText.end()));
  plugin->Init();
  RCONClientConnection* rcon = sim::CreateRconConnection();
  ASSERT_TRUE(sim::DispatchRconCommand(rcon, 1, "BrackwaterKit.Status"));
  plugin->Unload();

  const std::vector<sim::RconMessage> replies = sim::RconMessages(rcon);
  ASSERT_EQ(replies.size(), 1U);
  EXPECT_EQ(replies[0].body.rfind("BrackwaterKit: enabled, growth=2.5x,", 0), 0U) << replies[0].body;
  sim::DestroyRconConnection(rcon);
  EXPECT_EQ(sim::LiveAllocations(), allocationsAtStart) << "host memory not released";
}

}  // namespace
