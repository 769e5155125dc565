// Dispatch of the registered commands on chat, console and RCON: who may run
// them, what each channel answers (colour, sender, packet id and type), and
// how every failure of a command or of a reply ends up in the reply and the
// log instead of the host.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include <API/ARK/Ark.h>
#include "commands/command_action.h"
#include "commands/command_handlers.h"
#include "tests/support/platform.h"
#include "tests/unit/plugin/plugin_unit_fixture.h"

namespace plugintest {
namespace {

using BrackwaterKit::CommandAction;
using sim::CommandChannel;

using testsupport::Color;
using testsupport::StatusLine;
// Chat and console replies carry these colours. RCON replies have no colour, so the tests expect
// Color{}, all four components zero, on that channel.
constexpr Color kGreen = testsupport::kSuccessColor;
constexpr Color kRed = testsupport::kFailureColor;

// The reply to a reload that finds no creature: four zero counts, then the status line. In that
// line only reloads is 1; the rest keep StatusFields' defaults (enabled, growth=4x, zero counters,
// runtime-values=waiting-for-first-exact-Ruzadar).
const std::string kReloadOfEmptyWorld =
    "BrackwaterKit reloaded transactionally; matched 0, changed 0, restored 0, external changes preserved 0. " +
    StatusLine({.counters = {.reloads = 1}});

// The status line right after a start: every default of StatusFields, so enabled, growth=4x, all
// seven counts 0 and still waiting for a Ruzadar.
const std::string kStatusAfterStart = StatusLine({});

// Reads the plugin's global counter directly rather than through the status line, so a test can
// check that a reload ran even when no reply was delivered.
std::uint64_t Reloads() {
  return BrackwaterKit::GlobalRuntimeCounters().reloads.load();
}

// A player's reply as the host recorded it.
struct Reply {
  // Red, green, blue, alpha as the host recorded them; left all zero for RCON, which carries no
  // colour.
  Color color;
  std::string text;
  bool operator==(const Reply&) const = default;
};

// Lets gtest print a Reply when an EXPECT_EQ on reply vectors fails: the four colour components in
// brackets, then the text.
std::ostream& operator<<(std::ostream& out, const Reply& reply) {
  return out << "(" << reply.color[0] << "," << reply.color[1] << "," << reply.color[2] << "," << reply.color[3] << ") "
             << reply.text;
}

// The replies `player` received; each must come from this test executable,
// which carries the plugin.
std::vector<Reply> RepliesTo(AShooterPlayerController* player) {
  std::vector<Reply> replies;
  // Returns every message the player has received so far. Tests that answer one player on two
  // channels call sim::ClearPlayerMessages in between, so the second comparison sees only its own
  // reply.
  for (const sim::PlayerMessage& message : sim::PlayerMessages(player)) {
    // The reply must have gone through the manager of the plugin loaded from this executable.
    // canonical resolves both paths to one form before comparing, and it throws if either path
    // does not exist.
    EXPECT_EQ(std::filesystem::canonical(message.pluginPath),
              std::filesystem::canonical(testsupport::ThisExecutablePath()));
    // Copies the components in the same red, green, blue, alpha order that testsupport::Color
    // uses.
    replies.push_back({{message.color.R, message.color.G, message.color.B, message.color.A}, message.text});
  }
  return replies;
}

// Types `line` on `channel` as `player` (RCON: on a new connection with
// request id 7) and returns what came back, colour included.
std::vector<Reply> Type(CommandChannel channel, AShooterPlayerController* player, const std::string& line) {
  switch (channel) {
    case CommandChannel::kChat:
      // True means a registered command took the line; after an unload the same call returns
      // false.
      EXPECT_TRUE(sim::DispatchChatCommand(player, line));
      return RepliesTo(player);
    case CommandChannel::kConsole:
      EXPECT_TRUE(sim::DispatchConsoleCommand(player, line));
      return RepliesTo(player);
    case CommandChannel::kRcon:
      // RCON leaves the switch and is handled below; the player argument plays no part there.
      break;
  }
  // Each RCON call opens its own connection and closes it after reading. Replies therefore never
  // mix across calls, and no connection outlives the call.
  RCONClientConnection* connection = sim::CreateRconConnection();
  // Request id 7 is checked below: every reply packet must echo it.
  EXPECT_TRUE(sim::DispatchRconCommand(connection, 7, line));
  std::vector<Reply> replies;
  for (const sim::RconMessage& message : sim::RconMessages(connection)) {
    EXPECT_EQ(message.id, 7);
    EXPECT_EQ(message.type, 0);
    // RCON has no colour, so the colour is value-initialised (all zero) to match Color{} in the
    // expectations.
    replies.push_back({{}, message.body});
  }
  sim::DestroyRconConnection(connection);
  return replies;
}

// Used only to build test-case names. RCON returns after the switch, so every enumerator yields a
// name.
const char* ChannelName(CommandChannel channel) {
  switch (channel) {
    case CommandChannel::kChat:
      return "Chat";
    case CommandChannel::kConsole:
      return "Console";
    case CommandChannel::kRcon:
      break;
  }
  return "Rcon";
}

// --- Who may run a command -------------------------------------------------

struct AdminRuleCase {
  CommandChannel channel;
  bool callerIsAdmin;
  bool requireAdmin;
  // The expected outcome: true means the reload runs and answers with the success reply; false
  // means the caller is refused.
  bool runs;
};

// For example {kChat, false, true, false} becomes "ChatPlayerAdminRequired".
std::string CaseName(const AdminRuleCase& rule) {
  return std::string(ChannelName(rule.channel)) + (rule.callerIsAdmin ? "Admin" : "Player") +
         (rule.requireAdmin ? "AdminRequired" : "AdminNotRequired");
}

// Makes gtest print a case by its name instead of its raw bytes.
void PrintTo(const AdminRuleCase& rule, std::ostream* out) {
  *out << CaseName(rule);
}

class AdminRuleTest : public PluginUnitTest, public testing::WithParamInterface<AdminRuleCase> {};

TEST_P(AdminRuleTest, DecidesWhoRunsTheReloadAndHowTheCallerIsAnswered) {
  const AdminRuleCase& rule = GetParam();
  sim::CreateWorld();
  // Both settings are written explicitly, so each case pins the rule instead of relying on the
  // default.
  Start(rule.requireAdmin ? R"({"Commands": {"RequireAdmin": true}})" : R"({"Commands": {"RequireAdmin": false}})");
  AShooterPlayerController* caller = sim::CreatePlayer("Caller", rule.callerIsAdmin);

  // The trailing words "now please" do not stop the reload: it runs as if they were absent.
  const std::vector<Reply> replies = Type(rule.channel, caller, "BrackwaterKit.Reload now please");

  // A successful reply is green on chat and console, and uncoloured on RCON.
  const Color success = rule.channel == CommandChannel::kRcon ? Color{} : kGreen;
  if (rule.runs) {
    EXPECT_EQ(replies, (std::vector<Reply>{{success, kReloadOfEmptyWorld}}));
    EXPECT_EQ(Reloads(), 1U);
  } else {
    // Only chat and console cases ever reach this branch; the refusal is always red.
    EXPECT_EQ(replies, (std::vector<Reply>{{kRed, "You must be a server admin to use this command"}}));
    // A refused command leaves every counter at zero, including reloads.
    EXPECT_EQ(ReadCounters(), plugintest::Counters{});
  }
  // Neither a success nor a refusal adds anything to the log beyond the start's own line.
  EXPECT_EQ(PluginLog(), std::vector<LogEntry>{kInitialized});
}

// Only a non-admin on chat or console with RequireAdmin true is refused. RCON runs in both
// settings, whatever the caller's admin flag.
INSTANTIATE_TEST_SUITE_P(ChannelAdminBitRequireAdmin, AdminRuleTest,
                         testing::Values(AdminRuleCase{CommandChannel::kChat, true, true, true},
                                         AdminRuleCase{CommandChannel::kChat, false, true, false},
                                         AdminRuleCase{CommandChannel::kChat, true, false, true},
                                         AdminRuleCase{CommandChannel::kChat, false, false, true},
                                         AdminRuleCase{CommandChannel::kConsole, true, true, true},
                                         AdminRuleCase{CommandChannel::kConsole, false, true, false},
                                         AdminRuleCase{CommandChannel::kConsole, true, false, true},
                                         AdminRuleCase{CommandChannel::kConsole, false, false, true},
                                         AdminRuleCase{CommandChannel::kRcon, false, true, true},
                                         AdminRuleCase{CommandChannel::kRcon, false, false, true}),
                         [](const testing::TestParamInfo<AdminRuleCase>& info) { return CaseName(info.param); });

// Engine builds put bIsAdmin at different bits of its flag word, whose
// other bits are all set: only the bit the host names decides.
class AdminBitPositionTest : public PluginUnitTest, public testing::WithParamInterface<std::uint32_t> {};

TEST_P(AdminBitPositionTest, OnlyTheNamedBitMakesAnAdmin) {
  sim::SetAdminBitPosition(GetParam());
  sim::CreateWorld();
  // An empty config keeps the default rule, which requires an admin: the non-admin is refused
  // below.
  Start("{}");
  AShooterPlayerController* admin = sim::CreatePlayer("Ada", true);
  AShooterPlayerController* player = sim::CreatePlayer("Pim", false);

  ASSERT_TRUE(sim::DispatchChatCommand(admin, "BrackwaterKit.Status"));
  ASSERT_TRUE(sim::DispatchChatCommand(player, "BrackwaterKit.Status"));

  EXPECT_EQ(RepliesTo(admin), (std::vector<Reply>{{kGreen, kStatusAfterStart}}));
  EXPECT_EQ(RepliesTo(player), (std::vector<Reply>{{kRed, "You must be a server admin to use this command"}}));
}

// Bit positions at both ends of a 32-bit word and on each side of a byte boundary.
INSTANTIATE_TEST_SUITE_P(Bits, AdminBitPositionTest, testing::Values(0U, 7U, 8U, 31U));

TEST_F(PluginUnitTest, ReloadThatDropsTheAdminRuleTakesEffectForTheNextCommand) {
  sim::CreateWorld();
  Start("{}");
  AShooterPlayerController* admin = sim::CreatePlayer("Ada", true);
  AShooterPlayerController* player = sim::CreatePlayer("Pim", false);

  ASSERT_TRUE(sim::DispatchChatCommand(player, "BrackwaterKit.Status"));
  // Writing the file alone changes nothing; the new rule applies only once the admin's reload
  // reads it.
  server_.WriteConfig(R"({"Commands": {"RequireAdmin": false}})");
  ASSERT_TRUE(sim::DispatchChatCommand(admin, "BrackwaterKit.Reload"));
  ASSERT_TRUE(sim::DispatchChatCommand(player, "BrackwaterKit.Status"));

  EXPECT_EQ(RepliesTo(player), (std::vector<Reply>{{kRed, "You must be a server admin to use this command"},
                                                   {kGreen, StatusLine({.counters = {.reloads = 1}})}}));
}

// --- A console without a controller ----------------------------------------

class ConsoleWithoutControllerTest : public PluginUnitTest, public testing::WithParamInterface<bool> {};

TEST_P(ConsoleWithoutControllerTest, RunsOnlyWhenNoAdminIsRequiredAndAnswersNobody) {
  const bool requireAdmin = GetParam();
  sim::CreateWorld();
  // An empty config means RequireAdmin true, so the parameter maps directly onto the rule.
  Start(requireAdmin ? "{}" : R"({"Commands": {"RequireAdmin": false}})");

  // A console line without a controller is still taken by the command (true). With an admin
  // required it is refused without any reply, since there is no player to answer, and without a
  // log line.
  EXPECT_TRUE(sim::DispatchConsoleCommand(nullptr, "BrackwaterKit.Reload"));

  EXPECT_EQ(Reloads(), requireAdmin ? 0U : 1U);
  EXPECT_EQ(PluginLog(), std::vector<LogEntry>{kInitialized});
}

// Runs once with RequireAdmin false and once with true.
INSTANTIATE_TEST_SUITE_P(RequireAdmin, ConsoleWithoutControllerTest, testing::Bool());

// --- Failures become replies ------------------------------------------------

struct CommandFailure {
  // Used as the test-case name and by PrintTo.
  const char* name;
  CommandChannel channel;
  bool world;         // without one the reload refuses
  void (*arm)(bool);  // a host fault met by the world reapply, or null
  std::string reply;
  std::string creatureFailure;  // what the line naming the raptor says of it; empty: no such line
  std::vector<LogEntry> log;    // after the start's line and that one
};

void PrintTo(const CommandFailure& failure, std::ostream* out) {
  *out << failure.name;
}

class FailingCommandTest : public PluginUnitTest, public testing::WithParamInterface<CommandFailure> {};

TEST_P(FailingCommandTest, RepliesWithTheMessageAndLogsOnlyStandardErrors) {
  const CommandFailure& failure = GetParam();
  // Stays null when there is no world; it is then used only if creatureFailure is non-empty, which
  // no world-less case sets.
  AActor* raptor = nullptr;
  if (failure.world) {
    sim::CreateWorld();
    // One raptor gives the reapply exactly one creature to fail at, hence "creature 1 of 1" below.
    raptor = sim::SpawnActor(sim::Classes().raptor);
  }
  Start("{}");
  AShooterPlayerController* admin = sim::CreatePlayer("Ada", true);
  if (failure.arm != nullptr) {
    // Armed only after Start, so the start succeeds and only the command meets the fault.
    failure.arm(true);
  }

  const std::vector<Reply> replies = Type(failure.channel, admin, "BrackwaterKit.Reload");

  // Failures are red on chat and console, uncoloured on RCON.
  const Color color = failure.channel == CommandChannel::kRcon ? Color{} : kRed;
  EXPECT_EQ(replies, (std::vector<Reply>{{color, failure.reply}}));
  std::vector<LogEntry> log{kInitialized};
  if (!failure.creatureFailure.empty()) {
    // The raptor's line comes first. TransactionFailureLine(1, 1, raptor, reason) reads "World
    // transaction failed at creature 1 of 1 (actor 0x<address>): reason".
    log.push_back({spdlog::level::err, testsupport::TransactionFailureLine(1, 1, raptor, failure.creatureFailure)});
  }
  // Then come the channel's own failure lines, if the case has any.
  log.insert(log.end(), failure.log.begin(), failure.log.end());
  EXPECT_EQ(PluginLog(), log);
  // A failed reload counts nothing, not even a failure or a reload.
  EXPECT_EQ(ReadCounters(), plugintest::Counters{});
}

const char* const kNoWorld = "ARK world is not available; configuration was not changed";
const char* const kNoText = "Class Blueprint text is unavailable";

// A standard exception's text becomes the reply and is logged at error level, prefixed "Admin
// command failed: " on chat and console and "RCON command failed: " on RCON. A non-standard one
// gets a fixed reply, with its own wording on RCON, and only the creature line is logged.
INSTANTIATE_TEST_SUITE_P(
    ChannelsAndFailures, FailingCommandTest,
    testing::Values(CommandFailure{"ChatNoWorld",
                                   CommandChannel::kChat,
                                   false,
                                   nullptr,
                                   kNoWorld,
                                   "",
                                   {{spdlog::level::err, std::string("Admin command failed: ") + kNoWorld}}},
                    CommandFailure{"ConsoleNoWorld",
                                   CommandChannel::kConsole,
                                   false,
                                   nullptr,
                                   kNoWorld,
                                   "",
                                   {{spdlog::level::err, std::string("Admin command failed: ") + kNoWorld}}},
                    CommandFailure{"RconNoWorld",
                                   CommandChannel::kRcon,
                                   false,
                                   nullptr,
                                   kNoWorld,
                                   "",
                                   {{spdlog::level::err, std::string("RCON command failed: ") + kNoWorld}}},
                    CommandFailure{"ChatHostError",
                                   CommandChannel::kChat,
                                   true,
                                   &sim::MakeClassBlueprintThrow,
                                   kNoText,
                                   kNoText,
                                   {{spdlog::level::err, std::string("Admin command failed: ") + kNoText}}},
                    CommandFailure{"RconHostError",
                                   CommandChannel::kRcon,
                                   true,
                                   &sim::MakeClassBlueprintThrow,
                                   kNoText,
                                   kNoText,
                                   {{spdlog::level::err, std::string("RCON command failed: ") + kNoText}}},
                    CommandFailure{"ChatUnknownError",
                                   CommandChannel::kChat,
                                   true,
                                   &sim::MakeClassBlueprintThrowNonStandard,
                                   "BrackwaterKit command failed with an unknown error",
                                   "unknown non-standard exception",
                                   {}},
                    CommandFailure{"ConsoleUnknownError",
                                   CommandChannel::kConsole,
                                   true,
                                   &sim::MakeClassBlueprintThrowNonStandard,
                                   "BrackwaterKit command failed with an unknown error",
                                   "unknown non-standard exception",
                                   {}},
                    CommandFailure{"RconUnknownError",
                                   CommandChannel::kRcon,
                                   true,
                                   &sim::MakeClassBlueprintThrowNonStandard,
                                   "BrackwaterKit RCON command failed with an unknown error",
                                   "unknown non-standard exception",
                                   {}}),
    [](const testing::TestParamInfo<CommandFailure>& info) { return info.param.name; });

TEST_F(PluginUnitTest, ReplyWithBracesArrivesUnchangedOnEveryChannel) {
  sim::CreateWorld();
  Start("{}");
  AShooterPlayerController* admin = sim::CreatePlayer("Ada", true);
  // An unknown key that looks like a format pattern. The reload rejects it, and the key is quoted
  // verbatim in the reply.
  server_.WriteConfig(R"({"{0} {:>9} {}": 1})");
  const std::string message = "config.json contains unknown key: {0} {:>9} {}";

  EXPECT_EQ(Type(CommandChannel::kChat, admin, "BrackwaterKit.Reload"), (std::vector<Reply>{{kRed, message}}));
  // Chat and console answer the same player, so the chat reply is cleared first. RCON reads its
  // own connection and needs no clearing.
  sim::ClearPlayerMessages(admin);
  EXPECT_EQ(Type(CommandChannel::kConsole, admin, "BrackwaterKit.Reload"), (std::vector<Reply>{{kRed, message}}));
  EXPECT_EQ(Type(CommandChannel::kRcon, admin, "BrackwaterKit.Reload"), (std::vector<Reply>{{Color{}, message}}));
  // Chat and console share the "Admin command failed: " prefix; RCON logs its own.
  EXPECT_EQ(PluginLog(), (std::vector<LogEntry>{kInitialized,
                                                {spdlog::level::err, "Admin command failed: " + message},
                                                {spdlog::level::err, "Admin command failed: " + message},
                                                {spdlog::level::err, "RCON command failed: " + message}}));
}

// Braces mean something to the host's message pattern; in a reply they are
// only text. Each reaches the player on chat and on the console as written.
class BraceReplyTest : public PluginUnitTest, public testing::WithParamInterface<const char*> {};

TEST_P(BraceReplyTest, ReachesThePlayerUnchangedOnChatAndConsole) {
  const std::string key = GetParam();
  sim::CreateWorld();
  Start("{}");
  AShooterPlayerController* admin = sim::CreatePlayer("Ada", true);
  // json dump quotes and escapes the key, so every brace text forms a valid config.
  server_.WriteConfig(nlohmann::json{{key, 1}}.dump());
  const std::string message = "config.json contains unknown key: " + key;

  EXPECT_EQ(Type(CommandChannel::kChat, admin, "BrackwaterKit.Reload"), (std::vector<Reply>{{kRed, message}}));
  sim::ClearPlayerMessages(admin);
  EXPECT_EQ(Type(CommandChannel::kConsole, admin, "BrackwaterKit.Reload"), (std::vector<Reply>{{kRed, message}}));
  EXPECT_EQ(PluginLog(), (std::vector<LogEntry>{kInitialized,
                                                {spdlog::level::err, "Admin command failed: " + message},
                                                {spdlog::level::err, "Admin command failed: " + message}}));
}

// The texts contain braces, which gtest does not accept in test names, so cases are named by their
// index.
INSTANTIATE_TEST_SUITE_P(Texts, BraceReplyTest, testing::Values("{", "}", "{}", "{0}", "{{", "a}}b{{c"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::to_string(info.index); });

TEST_F(PluginUnitTest, PlayerReplyTextIsNeverAPattern) {
  // No world and no Start: SendPlayerReply is called directly with a brace-laden text, and
  // kSuccess must give green.
  AShooterPlayerController* admin = sim::CreatePlayer("Ada", true);

  BrackwaterKit::SendPlayerReply(admin, "{} {0} {:>9} {", BrackwaterKit::ReplyOutcome::kSuccess);

  EXPECT_EQ(RepliesTo(admin), (std::vector<Reply>{{kGreen, "{} {0} {:>9} {"}}));
}

// A reply the host cannot deliver: logged when the failure is a standard
// exception, swallowed otherwise; the command itself has run either way.
struct SenderFault {
  const char* name;
  void (*arm)(bool on);
  // Wrappers with this exact signature let a chat or console dispatch be stored in one field.
  bool (*dispatch)(AShooterPlayerController* player, std::string_view line);
  const char* line;
  // The reload count expected afterwards: 1 for Reload, since the command ran before its reply
  // failed; 0 for Status.
  std::uint64_t reloads;
  std::vector<LogEntry> log;  // after the start's line
};

void PrintTo(const SenderFault& value, std::ostream* out) {
  *out << value.name;
}

bool DispatchOnChat(AShooterPlayerController* player, std::string_view line) {
  return sim::DispatchChatCommand(player, line);
}

bool DispatchOnConsole(AShooterPlayerController* player, std::string_view line) {
  return sim::DispatchConsoleCommand(player, line);
}

class SenderFaultTest : public PluginUnitTest, public testing::WithParamInterface<SenderFault> {};

TEST_P(SenderFaultTest, IsLoggedOrSwallowedAndTheCommandStillCompletes) {
  const SenderFault& fault = GetParam();
  sim::CreateWorld();
  Start("{}");
  AShooterPlayerController* admin = sim::CreatePlayer("Ada", true);
  // Armed after Start, so only the command's reply meets the failing sender.
  fault.arm(true);

  // The dispatch still reports the line as handled, although its reply could not be sent.
  ASSERT_TRUE(fault.dispatch(admin, fault.line));

  // The failing sender recorded nothing for the player.
  EXPECT_TRUE(sim::PlayerMessages(admin).empty());
  EXPECT_EQ(Reloads(), fault.reloads);
  std::vector<LogEntry> log{kInitialized};
  log.insert(log.end(), fault.log.begin(), fault.log.end());
  EXPECT_EQ(PluginLog(), log);
}

// A standard exception is logged with the sender's text after "Could not send BrackwaterKit player
// response: "; a non-standard one leaves no log line.
INSTANTIATE_TEST_SUITE_P(
    Faults, SenderFaultTest,
    testing::Values(SenderFault{"ThrowsStandard",
                                &sim::MakeMessageSenderThrow,
                                &DispatchOnChat,
                                "BrackwaterKit.Reload",
                                1,
                                {{spdlog::level::err,
                                  "Could not send BrackwaterKit player response: Server message could not be sent"}}},
                    SenderFault{"ThrowsSomethingElse",
                                &sim::MakeMessageSenderThrowNonStandard,
                                &DispatchOnConsole,
                                "BrackwaterKit.Status",
                                0,
                                {}}),
    [](const testing::TestParamInfo<SenderFault>& info) { return info.param.name; });

// With its default sender erased (DefaultMessaging names a mod the server
// lacks) the host has no manager for the plugin; the reply goes as that
// sender would have sent it, straight through the engine, colour and all.
TEST_F(PluginUnitTest, APlayerIsAnsweredWhenTheHostHasNoSenderForThePlugin) {
  sim::CreateWorld();
  Start("{}");
  // Changed after Start but before the players exist and any reply is sent.
  sim::SetDefaultMessaging("AsaApiUtilsMod");
  AShooterPlayerController* admin = sim::CreatePlayer("Ada", true);
  AShooterPlayerController* player = sim::CreatePlayer("Bo", false);

  EXPECT_TRUE(sim::DispatchChatCommand(admin, "BrackwaterKit.Status"));
  // The non-admin's reload is refused, which also checks that a failure reply takes this direct
  // path.
  EXPECT_TRUE(sim::DispatchConsoleCommand(player, "BrackwaterKit.Reload"));

  const auto direct = [](AShooterPlayerController* to) {
    std::vector<Reply> replies;
    for (const sim::PlayerMessage& message : sim::PlayerMessages(to)) {
      // An empty plugin path means the message bypassed every plugin's manager.
      EXPECT_EQ(message.pluginPath, "") << "through no plugin's manager";
      replies.push_back({{message.color.R, message.color.G, message.color.B, message.color.A}, message.text});
    }
    return replies;
  };
  EXPECT_EQ(direct(admin), (std::vector<Reply>{{kGreen, kStatusAfterStart}}));
  // Checked before indexing, so a missing reply fails cleanly instead of reading past the vector.
  ASSERT_EQ(direct(player).size(), 1U);
  EXPECT_EQ(direct(player)[0].color, kRed);
}

// --- RCON edges and the command switch --------------------------------------

TEST_F(PluginUnitTest, RconWithoutConnectionOrPacketOrWithAClosedConnectionIsDropped) {
  // No world is needed: all three calls must be dropped before any command runs.
  Start("{}");
  RCONClientConnection* open = sim::CreateRconConnection();
  RCONClientConnection* closed = sim::CreateRconConnection();
  // The connection is destroyed before use, to stand for one that closed in the meantime.
  sim::DestroyRconConnection(closed);
  RCONPacket packet;
  packet.Id = 3;

  // Each call lacks one piece: the packet, the connection, or an open connection.
  BrackwaterKit::HandleRconCommand(CommandAction::Status, open, nullptr);
  BrackwaterKit::HandleRconCommand(CommandAction::Status, nullptr, &packet);
  BrackwaterKit::HandleRconCommand(CommandAction::Status, closed, &packet);

  // Even the open connection got no answer, and none of the three calls logged anything.
  EXPECT_TRUE(sim::RconMessages(open).empty());
  EXPECT_EQ(PluginLog(), std::vector<LogEntry>{kInitialized});
}

TEST_F(PluginUnitTest, EachActionRunsItsOwnCommand) {
  sim::CreateWorld();
  Start("{}");

  // ExecuteCommand returns the reply text without involving any channel.
  EXPECT_EQ(BrackwaterKit::ExecuteCommand(CommandAction::Status), kStatusAfterStart);
  EXPECT_EQ(Reloads(), 0U) << "the status command reloads nothing";
  EXPECT_EQ(BrackwaterKit::ExecuteCommand(CommandAction::Reload), kReloadOfEmptyWorld);
  EXPECT_EQ(Reloads(), 1U);
}

}  // namespace
}  // namespace plugintest
