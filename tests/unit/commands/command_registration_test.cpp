// Registration of the two commands on chat, console and RCON: all or
// nothing, undone on failure, removed exactly once, and gone after unload.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <API/ARK/Ark.h>
#include "commands/command_registration.h"
#include "tests/unit/plugin/plugin_unit_fixture.h"

namespace plugintest {
namespace {

using BrackwaterKit::CommandConfig;
using BrackwaterKit::GlobalRegisteredCommands;
using BrackwaterKit::RegisterCommands;
using BrackwaterKit::UnregisterCommands;
using sim::CommandChannel;

TEST_F(PluginUnitTest, RegistersBothNamesOnAllThreeChannelsAndRecordsThem) {
  // Non-default names, one of them in lower case, show that the configured names are registered
  // exactly as given.
  const CommandConfig commands{false, "BrackwaterKit.Refresh", "brackwaterkit.info"};

  RegisterCommands(commands);

  const Names both{"BrackwaterKit.Refresh", "brackwaterkit.info"};
  // One entry per channel, and each channel holds both names.
  EXPECT_EQ(RegisteredOnEveryChannel(), (std::vector<Names>{both, both, both}));
  EXPECT_TRUE(GlobalRegisteredCommands().registered);
  // The cast keeps only the CommandConfig part of the record, which must equal the input.
  EXPECT_EQ(static_cast<const CommandConfig&>(GlobalRegisteredCommands()), commands);
}

struct RegistrationFailure {
  const char* name;
  CommandChannel channel;
  std::string command;
  std::string message;  // the host's own
};

void PrintTo(const RegistrationFailure& failure, std::ostream* out) {
  *out << failure.name;
}

class RegistrationFailureTest : public PluginUnitTest, public testing::WithParamInterface<RegistrationFailure> {};

TEST_P(RegistrationFailureTest, LeavesNothingRegisteredAndPassesTheHostErrorOn) {
  // Only this name on this channel fails; every registration before it succeeded.
  sim::FailRegistration(GetParam().channel, GetParam().command);

  // RegisterCommands throws a std::runtime_error carrying the host's own message.
  try {
    RegisterCommands(CommandConfig{});
    ADD_FAILURE() << "registration did not fail";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }

  // Names registered before the failure have been removed again, on every channel.
  EXPECT_EQ(RegisteredOnEveryChannel(), kNothingRegistered);
  EXPECT_FALSE(GlobalRegisteredCommands().registered);
}

// Covers the status name failing on each channel, and the reload name failing on RCON.
INSTANTIATE_TEST_SUITE_P(
    FailingChannel, RegistrationFailureTest,
    testing::Values(RegistrationFailure{"StatusOnChat", CommandChannel::kChat, "BrackwaterKit.Status",
                                        "Registration of chat command \"BrackwaterKit.Status\" failed"},
                    RegistrationFailure{"StatusOnConsole", CommandChannel::kConsole, "BrackwaterKit.Status",
                                        "Registration of console command \"BrackwaterKit.Status\" failed"},
                    RegistrationFailure{"StatusOnRcon", CommandChannel::kRcon, "BrackwaterKit.Status",
                                        "Registration of RCON command \"BrackwaterKit.Status\" failed"},
                    RegistrationFailure{"ReloadOnRcon", CommandChannel::kRcon, "BrackwaterKit.Reload",
                                        "Registration of RCON command \"BrackwaterKit.Reload\" failed"}),
    [](const testing::TestParamInfo<RegistrationFailure>& info) { return info.param.name; });

struct StartRegistrationFailure {
  const char* name;
  void (*arm)(CommandChannel, std::string_view);
  std::string critical;
};

void PrintTo(const StartRegistrationFailure& failure, std::ostream* out) {
  *out << failure.name;
}

class StartRegistrationFailureTest : public PluginUnitTest,
                                     public testing::WithParamInterface<StartRegistrationFailure> {};

TEST_P(StartRegistrationFailureTest, StartFailsSafelyWithNoCommandAndNoHook) {
  sim::CreateWorld();
  // Armed before Start, so the fault hits registration during the start itself.
  GetParam().arm(CommandChannel::kConsole, "BrackwaterKit.Status");

  Start("{}");

  EXPECT_EQ(RegisteredOnEveryChannel(), kNothingRegistered);
  // The BeginPlay detour was not installed either, so a failed registration leaves no hook behind.
  EXPECT_TRUE(sim::InstalledDetours("APrimalDinoCharacter.BeginPlay()").empty());
  // The critical line is the only one; the initialized line never appears.
  EXPECT_EQ(PluginLog(), (std::vector<LogEntry>{{spdlog::level::critical, GetParam().critical}}));
}

INSTANTIATE_TEST_SUITE_P(
    StatusOnConsole, StartRegistrationFailureTest,
    testing::Values(StartRegistrationFailure{"StandardError", &sim::FailRegistration,
                                             "BrackwaterKit initialization failed safely: Registration of "
                                             "console command \"BrackwaterKit.Status\" failed"},
                    StartRegistrationFailure{"NonStandardError", &sim::FailRegistrationNonStandard,
                                             "BrackwaterKit initialization failed with an unknown error"}),
    [](const testing::TestParamInfo<StartRegistrationFailure>& info) { return info.param.name; });

// Another plugin taking a name after ours were removed must keep it.
void RegisterForeignChatCommand(const std::string& name) {
  // A no-op chat command, registered as another plugin would register one.
  AsaApi::GetCommands().AddChatCommand(FString(name), [](AShooterPlayerController*, FString*, int, int) {});
}

TEST_F(PluginUnitTest, UnregisteringWhenNothingIsRegisteredTouchesNoName) {
  // The foreign command holds our default reload name, but we registered nothing ourselves.
  RegisterForeignChatCommand("BrackwaterKit.Reload");

  UnregisterCommands();

  EXPECT_EQ(sim::RegisteredCommands(CommandChannel::kChat), Names{"BrackwaterKit.Reload"});
  EXPECT_FALSE(GlobalRegisteredCommands().registered);
}

TEST_F(PluginUnitTest, UnregisteringTwiceRemovesOurNamesOnce) {
  RegisterCommands(CommandConfig{});
  UnregisterCommands();
  EXPECT_EQ(RegisteredOnEveryChannel(), kNothingRegistered);
  RegisterForeignChatCommand("BrackwaterKit.Status");

  // The record says nothing is registered, so the foreign Status registered after the first
  // removal survives.
  UnregisterCommands();

  EXPECT_EQ(sim::RegisteredCommands(CommandChannel::kChat), Names{"BrackwaterKit.Status"});
  EXPECT_FALSE(GlobalRegisteredCommands().registered);
  // The recorded names stay for the reload's comparison.
  EXPECT_EQ(GlobalRegisteredCommands().Reload, "BrackwaterKit.Reload");
}

TEST_F(PluginUnitTest, FailedRemovalSkipsTheRestOfThatNameButNotTheOtherName) {
  RegisterCommands(CommandConfig{});
  // Removal of the reload name fails on the console, after it has already been removed from chat.
  sim::FailUnregistration(CommandChannel::kConsole, "BrackwaterKit.Reload");

  UnregisterCommands();

  // The reload name stays on the console and on RCON, whose removal was skipped, while the status
  // name is gone from all three channels. The record still reads as unregistered.
  EXPECT_EQ(RegisteredOnEveryChannel(), (std::vector<Names>{{}, {"BrackwaterKit.Reload"}, {"BrackwaterKit.Reload"}}));
  EXPECT_FALSE(GlobalRegisteredCommands().registered);
}

TEST_F(PluginUnitTest, AfterUnloadNoCommandAnswersOnAnyChannel) {
  sim::CreateWorld();
  Start("{}");
  AShooterPlayerController* admin = sim::CreatePlayer("Ada", true);
  RCONClientConnection* rcon = sim::CreateRconConnection();

  UnloadAsTheHost();

  for (const char* line : {"BrackwaterKit.Reload", "BrackwaterKit.Status"}) {
    // After the unload the host finds no command for either name on any channel.
    EXPECT_FALSE(sim::DispatchChatCommand(admin, line));
    EXPECT_FALSE(sim::DispatchConsoleCommand(admin, line));
    EXPECT_FALSE(sim::DispatchRconCommand(rcon, 1, line));
  }
  // Nothing answered on either the player's channels or the RCON connection.
  EXPECT_TRUE(sim::PlayerMessages(admin).empty());
  EXPECT_TRUE(sim::RconMessages(rcon).empty());
  sim::DestroyRconConnection(rcon);
}

}  // namespace
}  // namespace plugintest
