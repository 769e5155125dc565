// The host unloads the plugin from inside one of its own commands, as
// plugins.unload does on the console and over RCON: the host runs that
// command from a copy of its table, the copy outlives the module's unload,
// and nothing of the plugin may stay in it with the plugin's code attached
// (on Windows destroying it would call into the freed module).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <API/ARK/Ark.h>
#include "sim/engine/engine.h"
#include "sim/host/sim_host.h"
#include "tests/support/built_plugin.h"
#include "tests/support/server_directory.h"
#include "tests/support/sim_observations.h"

namespace plugintest {
namespace {

struct UnloadChannel {
  const char* name;
  // Runs `line` as the host's own command of that channel would arrive.
  bool (*dispatch)(const std::string& line);
};

void PrintTo(const UnloadChannel& channel, std::ostream* out) {
  *out << channel.name;
}

bool DispatchOnRcon(const std::string& line) {
  RCONClientConnection* connection = sim::CreateRconConnection();
  const bool ran = sim::DispatchRconCommand(connection, 1, line);
  sim::DestroyRconConnection(connection);
  return ran;
}

bool DispatchOnConsole(const std::string& line) {
  return sim::DispatchConsoleCommand(nullptr, line);
}

class UnloadFromCommandTest : public testing::TestWithParam<UnloadChannel> {
 protected:
  void TearDown() override { EXPECT_EQ(sim::LiveAllocations(), allocationsAtStart_) << "host memory not released"; }

  // The host's plugins.unload on both channels: Plugin_Unload, the host's
  // removal of what the module added, then the module is freed, all while
  // the dispatch that runs it still holds its copy of the table.
  void RegisterHostUnloadCommand() {
    AsaApi::ICommands& commands = AsaApi::GetCommands();
    commands.AddConsoleCommand(FString("plugins.unload"), [this](APlayerController*, FString*, bool) { Unload(); });
    commands.AddRconCommand(FString("plugins.unload"),
                            [this](RCONClientConnection*, RCONPacket*, UWorld*) { Unload(); });
  }

  void Unload() {
    plugin_->Unload();
    plugin_.reset();
  }

  testsupport::TempServerDirectory server_;
  std::unique_ptr<simserver::PluginModule> plugin_ = testsupport::OpenPlugin();
  const std::int64_t allocationsAtStart_ = sim::LiveAllocations();
};

TEST_P(UnloadFromCommandTest, LeavesNoCommandOfThePluginBehindAndGivesEveryValueBack) {
  sim::CreateWorld();
  AActor* ruzadar = sim::SpawnActor(sim::Classes().ruzadar);
  RegisterHostUnloadCommand();
  server_.WriteConfig("{}");
  plugin_->Init();
  ASSERT_NE(ReadEvolution(ruzadar), kClassDefaults);

  ASSERT_TRUE(GetParam().dispatch("plugins.unload BrackwaterKit"));

  EXPECT_EQ(plugin_, nullptr);
  EXPECT_EQ(sim::CommandsOutlivingTheirModule(), 0U);
  const Names hostOnly{"plugins.unload"};
  EXPECT_EQ(RegisteredOnEveryChannel(), (std::vector<Names>{{}, hostOnly, hostOnly}));
  EXPECT_EQ(ReadEvolution(ruzadar), kClassDefaults);
  for (const char* line : {"BrackwaterKit.Status", "BrackwaterKit.Reload"}) {
    EXPECT_FALSE(DispatchOnRcon(line)) << line;
    EXPECT_FALSE(DispatchOnConsole(line)) << line;
  }
}

#if !defined(_WIN32)
// What the copy does to a plugin that removes its own commands on the way
// out (as this plugin once did): the entries taken out of the live table stay
// in the running command's copy, the host's removal by module no longer finds
// them, and their callbacks outlive the module. Here, where the module stays
// mapped, the host reports each (on Windows the server dies).
TEST_P(UnloadFromCommandTest, ACommandTheModuleRemovedItselfOutlivesItInTheCopy) {
  RegisterHostUnloadCommand();
  server_.WriteConfig("{}");
  plugin_->Init();
  AsaApi::ICommands& commands = AsaApi::GetCommands();
  commands.AddConsoleCommand(FString("plugins.removeown"), [&](APlayerController*, FString*, bool) {
    for (const char* name : {"BrackwaterKit.Reload", "BrackwaterKit.Status"}) {
      commands.RemoveConsoleCommand(FString(name));
    }
    Unload();
  });
  commands.AddRconCommand(FString("plugins.removeown"), [&](RCONClientConnection*, RCONPacket*, UWorld*) {
    for (const char* name : {"BrackwaterKit.Reload", "BrackwaterKit.Status"}) {
      commands.RemoveRconCommand(FString(name));
    }
    Unload();
  });
  ASSERT_TRUE(GetParam().dispatch("plugins.removeown"));

  EXPECT_EQ(sim::CommandsOutlivingTheirModule(), 2U) << "both names, on the channel the command ran on";
  std::size_t reported = 0;
  for (const sim::LogRecord& record : sim::LogLines()) {
    reported += record.level == spdlog::level::critical &&
                record.payload.find("outlived its unloaded module with its callback set") != std::string::npos;
  }
  EXPECT_EQ(reported, 2U);
}
#endif

INSTANTIATE_TEST_SUITE_P(HostCommand, UnloadFromCommandTest,
                         testing::Values(UnloadChannel{"Rcon", &DispatchOnRcon},
                                         UnloadChannel{"Console", &DispatchOnConsole}),
                         [](const testing::TestParamInfo<UnloadChannel>& info) { return info.param.name; });

}  // namespace
}  // namespace plugintest
