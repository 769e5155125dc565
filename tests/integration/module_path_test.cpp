// The host knows a plugin's messaging manager by the module file name the
// plugin reports, which keeps at most MAX_PATH - 1 (259) units: a module under
// a longer path is known by its first 259.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/engine/engine.h"
#include "sim/host/sim_host.h"
#include "tests/support/plugin_module.h"
#include "tests/support/server_directory.h"

namespace {

TEST(ModulePathTest, AModuleUnderAPathLongerThan259UnitsIsKnownByItsFirst259) {
  testsupport::TempServerDirectory server;
  const std::filesystem::path folder = server.Root() / std::string(150, 'm') / std::string(150, 'p');
  std::filesystem::create_directories(folder);
  const std::filesystem::path module =
      folder / std::filesystem::path(testsupport::PluginModule::DefaultPath()).filename();
  std::filesystem::copy_file(testsupport::PluginModule::DefaultPath(), module);
  const std::string path = module.string();
  ASSERT_GT(path.size(), 260U);
  const std::int64_t allocationsAtStart = sim::LiveAllocations();

  const testsupport::PluginModule plugin(path);
  server.WriteConfig("{}");
  plugin.Init();
  AShooterPlayerController* admin = sim::CreatePlayer("Ada", true);
  ASSERT_TRUE(sim::DispatchChatCommand(admin, "BrackwaterKit.Status"));
  plugin.Unload();

  const std::vector<sim::PlayerMessage> messages = sim::PlayerMessages(admin);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].pluginPath, path.substr(0, 259));
  EXPECT_EQ(sim::LiveAllocations(), allocationsAtStart) << "host memory not released";
}

}  // namespace
