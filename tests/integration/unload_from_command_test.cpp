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

INSTANTIATE_TEST_SUITE_P(HostCommand, UnloadFromCommandTest,
                         testing::Values(UnloadChannel{"Rcon", &DispatchOnRcon},
                                         UnloadChannel{"Console", &DispatchOnConsole}),
                         [](const testing::TestParamInfo<UnloadChannel>& info) { return info.param.name; });

}  // namespace
}  // namespace plugintest
