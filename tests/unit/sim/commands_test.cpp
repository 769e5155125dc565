// Command tables and dispatch: names kept in registration order as the real
// host keeps them, the first typed word picks the command, chat's
// one-second rule, the faults of registration and removal, and what each
// channel hands its callback.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <API/ARK/Ark.h>
#include "sim_fixture.h"

namespace sim::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Cuts each unit down to one char, which is enough for the ASCII lines these tests send.
std::string Narrow(const FString* text) {
  std::string narrow;
  for (std::int32_t i = 0; i < text->Len(); ++i) {
    narrow.push_back(static_cast<char>((**text)[i]));
  }
  return narrow;
}

class CommandsTest : public SimTest {
 protected:
  AsaApi::ICommands& commands = AsaApi::GetCommands();
  // The lines the chat callback received, in order.
  std::vector<std::string> received;

  void RegisterChat(const char* name) {
    // The callback records the whole typed line, not only the command word.
    commands.AddChatCommand(FString(name), [this](AShooterPlayerController*, FString* line, int, int) {
      received.push_back(Narrow(line));
    });
  }
};

TEST_F(CommandsTest, FirstWordMatchesIgnoringLetterCase) {
  RegisterChat("BrackwaterKit.Status");
  AShooterPlayerController* player = CreatePlayer("Ada", true);
  // Only the first word counts, compared without regard to letter case, and leading spaces are
  // skipped. A shorter prefix, a longer word, a command that is not the first word and an empty
  // line do not run.
  const struct {
    const char* line;
    bool runs;
  } cases[] = {
      {"BrackwaterKit.Status", true},
      {"brackwaterkit.STATUS", true},
      {"  BrackwaterKit.Status trailing words", true},
      {"BrackwaterKit.Statu", false},
      {"BrackwaterKit.Status2", false},
      {"say BrackwaterKit.Status", false},
      {"", false},
  };
  for (const auto& entry : cases) {
    received.clear();
    EXPECT_EQ(DispatchChatCommand(player, entry.line), entry.runs) << entry.line;
    if (entry.runs) {
      // The callback gets the line as typed, leading spaces and trailing words included.
      EXPECT_THAT(received, ElementsAre(entry.line)) << "the callback gets the whole line";
    } else {
      EXPECT_THAT(received, IsEmpty()) << entry.line;
    }
  }
}

// As in the real host: a taken name registers again in any letter case, a
// typed line runs the first one registered, and a removal takes out the
// first whose name matches, whichever module added it.
TEST_F(CommandsTest, ATakenNameRegistersAgainAndTheFirstOneRuns) {
  std::vector<std::string> ran;
  commands.AddChatCommand(FString("BrackwaterKit.Reload"),
                          [&ran](AShooterPlayerController*, FString*, int, int) { ran.push_back("first"); });
  commands.AddChatCommand(FString("brackwaterkit.reload"),
                          [&ran](AShooterPlayerController*, FString*, int, int) { ran.push_back("second"); });
  // Both registrations are kept, in the order they were added.
  EXPECT_THAT(RegisteredCommands(CommandChannel::kChat), ElementsAre("BrackwaterKit.Reload", "brackwaterkit.reload"));
  AShooterPlayerController* player = CreatePlayer("Ada", true);
  // Only the first registration runs, so ran gets "first".
  EXPECT_TRUE(DispatchChatCommand(player, "BRACKWATERKIT.RELOAD"));
  // A third spelling still matches, and the first entry is removed.
  EXPECT_TRUE(commands.RemoveChatCommand(FString("brackwaterkit.RELOAD")));
  EXPECT_THAT(RegisteredCommands(CommandChannel::kChat), ElementsAre("brackwaterkit.reload"));
  // The second registration is now the first match, so it runs.
  EXPECT_TRUE(DispatchChatCommand(player, "BrackwaterKit.Reload"));
  EXPECT_THAT(ran, ElementsAre("first", "second"));
}

// The game's chat drops a player's line within one second of their previous
// one before any command is looked at; each player has a second of their own.
TEST_F(CommandsTest, ChatDropsALineWithinOneSecondOfThePlayersPreviousOne) {
  RegisterChat("BrackwaterKit.Status");
  AShooterPlayerController* ada = CreatePlayer("Ada", true);
  AShooterPlayerController* bob = CreatePlayer("Bob", false);
  // Ada's first line runs the command; her next two lines come at the same game time and are
  // dropped, even the one that is not a command.
  EXPECT_EQ(SendChatMessage(ada, "BrackwaterKit.Status"), ChatOutcome::kCommandRan);
  EXPECT_EQ(SendChatMessage(ada, "BrackwaterKit.Status"), ChatOutcome::kDropped);
  EXPECT_EQ(SendChatMessage(ada, "hello"), ChatOutcome::kDropped);
  // Bob's own timer is unaffected; the line simply matches no command.
  EXPECT_EQ(SendChatMessage(bob, "hello"), ChatOutcome::kNoCommand);
  AdvanceGameTime(1.0);
  // After exactly one second Ada's line is accepted again, so received holds two lines, not three.
  EXPECT_EQ(SendChatMessage(ada, "BrackwaterKit.Status"), ChatOutcome::kCommandRan);
  EXPECT_THAT(received, ElementsAre("BrackwaterKit.Status", "BrackwaterKit.Status"));
}

TEST_F(CommandsTest, UnregisterRemovesOnlyWhatIsThere) {
  RegisterChat("BrackwaterKit.Reload");
  // The name is only on the chat channel, so removing it from the console finds nothing.
  EXPECT_FALSE(commands.RemoveConsoleCommand(FString("BrackwaterKit.Reload")));
  EXPECT_TRUE(commands.RemoveChatCommand(FString("brackwaterkit.RELOAD")));
  // The first removal took the only entry, so the second finds nothing.
  EXPECT_FALSE(commands.RemoveChatCommand(FString("BrackwaterKit.Reload")));
  EXPECT_FALSE(DispatchChatCommand(CreatePlayer("Ada", true), "BrackwaterKit.Reload"));
}

TEST_F(CommandsTest, ArmedFaultsFireOnceForThatNameAndChannel) {
  // The fault is armed only for this console name, so the chat registration below is unaffected.
  FailRegistration(CommandChannel::kConsole, "BrackwaterKit.Status");
  RegisterChat("BrackwaterKit.Status");  // another channel: unaffected
  const auto registerConsole = [this] {
    commands.AddConsoleCommand(FString("BrackwaterKit.Status"), [](APlayerController*, FString*, bool) {});
  };
  EXPECT_THAT(registerConsole, ThrowsMessage<std::runtime_error>(
                                   StrEq("Registration of console command \"BrackwaterKit.Status\" failed")));
  // The failed registration leaves nothing behind.
  EXPECT_FALSE(IsCommandRegistered(CommandChannel::kConsole, "BrackwaterKit.Status"));
  // The fault fired once, so the retry succeeds.
  registerConsole();
  EXPECT_TRUE(IsCommandRegistered(CommandChannel::kConsole, "BrackwaterKit.Status"));

  // The non-standard fault works the same way on the RCON channel.
  FailRegistrationNonStandard(CommandChannel::kRcon, "BrackwaterKit.Status");
  EXPECT_THROW(
      commands.AddRconCommand(FString("BrackwaterKit.Status"), [](RCONClientConnection*, RCONPacket*, UWorld*) {}),
      NonStandardFailure);

  FailUnregistration(CommandChannel::kChat, "BrackwaterKit.Status");
  EXPECT_THAT([this] { commands.RemoveChatCommand(FString("BrackwaterKit.Status")); },
              ThrowsMessage<std::runtime_error>(StrEq("Removal of chat command \"BrackwaterKit.Status\" failed")));
  // The failed removal leaves the command in place, and the next removal succeeds.
  EXPECT_TRUE(IsCommandRegistered(CommandChannel::kChat, "BrackwaterKit.Status"));
  EXPECT_TRUE(commands.RemoveChatCommand(FString("BrackwaterKit.Status")));
}

TEST_F(CommandsTest, ConsoleHandsOverTheControllerOrNull) {
  std::vector<APlayerController*> controllers;
  commands.AddConsoleCommand(FString("BrackwaterKit.Status"), [&](APlayerController* controller, FString* line, bool) {
    controllers.push_back(controller);
    // The console callback gets the line as typed, letter case included.
    EXPECT_EQ(Narrow(line), "brackwaterkit.status");
  });
  AShooterPlayerController* player = CreatePlayer("Ada", false);
  EXPECT_TRUE(DispatchConsoleCommand(player, "brackwaterkit.status"));
  // The console accepts a null controller and passes it through, unlike chat.
  EXPECT_TRUE(DispatchConsoleCommand(nullptr, "brackwaterkit.status"));
  EXPECT_THAT(controllers, ElementsAre(reinterpret_cast<APlayerController*>(player), nullptr));
}

TEST_F(CommandsTest, CallbacksMayChangeTheTablesAndTheirExceptionsReachTheCaller) {
  // The callback removes its own command during dispatch and then throws; the exception reaches
  // DispatchChatCommand's caller.
  commands.AddChatCommand(FString("Once"), [this](AShooterPlayerController*, FString*, int, int) {
    commands.RemoveChatCommand(FString("Once"));
    throw std::runtime_error("callback failed");
  });
  AShooterPlayerController* player = CreatePlayer("Ada", true);
  EXPECT_THROW(DispatchChatCommand(player, "Once"), std::runtime_error);
  // The removal stood despite the throw, so nothing matches now.
  EXPECT_FALSE(DispatchChatCommand(player, "Once"));
}

TEST_F(CommandsTest, DispatchNeedsAConnectedPlayer) {
  RegisterChat("BrackwaterKit.Status");
  int notAPlayer = 0;
  // Chat dispatch needs a player made by CreatePlayer; null and foreign pointers are argument
  // errors and no callback runs.
  EXPECT_THROW(DispatchChatCommand(nullptr, "BrackwaterKit.Status"), std::invalid_argument);
  EXPECT_THROW(DispatchChatCommand(reinterpret_cast<AShooterPlayerController*>(&notAPlayer), "BrackwaterKit.Status"),
               std::invalid_argument);
  EXPECT_THAT(received, IsEmpty());
}

TEST_F(CommandsTest, RconPacketCarriesTheRequestAndIsFreedAfterwards) {
  RCONClientConnection* connection = CreateRconConnection();
  std::int64_t liveDuringCallback = 0;
  // The packet carries the dispatch id, type 2 and the full line as its body. The world is read at
  // dispatch time, so the world created after registration is the one passed in.
  commands.AddRconCommand(FString("BrackwaterKit.Status"),
                          [&](RCONClientConnection* from, RCONPacket* packet, UWorld* world) {
                            EXPECT_EQ(from, connection);
                            EXPECT_EQ(packet->Id, 42);
                            EXPECT_EQ(packet->Type, 2);
                            EXPECT_EQ(Narrow(&packet->Body), "brackwaterkit.status now");
                            EXPECT_EQ(world, CurrentWorld());
                            liveDuringCallback = LiveAllocations();
                          });
  CreateWorld();
  const std::int64_t before = LiveAllocations();
  EXPECT_TRUE(DispatchRconCommand(connection, 42, "brackwaterkit.status now"));
  // During the callback two blocks are live, the packet and its body, and both are freed
  // afterwards.
  EXPECT_EQ(liveDuringCallback, before + 2) << "the packet and its body come from FMemory";
  EXPECT_EQ(LiveAllocations(), before);
  // A line whose first word is not registered returns false.
  EXPECT_FALSE(DispatchRconCommand(connection, 43, "unknown"));
}

TEST_F(CommandsTest, ResetSimulationForgetsEveryCommand) {
  RegisterChat("BrackwaterKit.Status");
  ResetSimulation();
  EXPECT_THAT(RegisteredCommands(CommandChannel::kChat), IsEmpty());
}

}  // namespace
}  // namespace sim::testing
