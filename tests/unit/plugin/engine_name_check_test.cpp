// A game update that renames or removes an engine name the plugin uses: the
// plugin asks for every one at start, before it installs anything, so the
// host's outcome comes there: the server ends with the host's critical line
// naming the name, or, for a function while the host's HooksDoNotThrow is
// on, the start is refused naming it and the server goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/engine_names.h"
#include "tests/unit/plugin/plugin_unit_fixture.h"

namespace plugintest {
namespace {

// Every name the plugin uses, with whether the host may answer it with null.
struct UsedName {
  std::string name;
  bool function;
};

void PrintTo(const UsedName& used, std::ostream* out) {
  *out << used.name;
}

std::vector<UsedName> EveryUsedName() {
  std::vector<UsedName> names;
  for (const std::string_view name : EngineNames::kFunctionsUsed) {
    names.push_back({std::string(name), true});
  }
  for (const std::string_view name : EngineNames::kFieldsUsed) {
    names.push_back({std::string(name), false});
  }
  names.push_back({EngineNames::kIsAdmin, false});
  return names;
}

std::string TestName(const testing::TestParamInfo<UsedName>& info) {
  std::string name;
  for (const char c : info.param.name) {
    name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
  }
  return name + "_" + std::to_string(info.index);
}

class MissingEngineNameTest : public PluginUnitTest, public testing::WithParamInterface<UsedName> {};

TEST_P(MissingEngineNameTest, EndsTheServerAtStartWithTheHostsLineNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  sim::CreateWorld();
  sim::HideEngineName(GetParam().name);
  const std::string what = GetParam().name == EngineNames::kIsAdmin ? "bitfield address" : "offset";

  // Up to the first character GoogleTest's simple regular expressions (on
  // Windows) would read as an operator.
  const std::string shown = "Failed to get the " + what + " of '" + GetParam().name;
  EXPECT_DEATH(Start("{}"), shown.substr(0, shown.find_first_of("()*+?[]{}|^$\\")));
}

class MissingFunctionTest : public MissingEngineNameTest {};

TEST_P(MissingFunctionTest, WithHooksDoNotThrowRefusesTheStartNamingIt) {
  sim::CreateWorld();
  AActor* ruzadar = sim::SpawnActor(sim::Classes().ruzadar);
  sim::SetHooksDoNotThrow(true);
  sim::HideEngineName(GetParam().name);

  Start("{}");

  EXPECT_EQ(PluginLog(),
            (std::vector<LogEntry>{{spdlog::level::critical,
                                    "BrackwaterKit initialization failed safely: the host does not know "
                                    "the engine function \"" +
                                        GetParam().name + "\" (a game update may have renamed or removed it)"}}));
  EXPECT_TRUE(sim::InstalledDetours(EngineNames::kDinoBeginPlay).empty());
  EXPECT_EQ(RegisteredOnEveryChannel(), kNothingRegistered);
  EXPECT_EQ(ReadEvolution(ruzadar), kClassDefaults);
  const std::vector<sim::LogRecord> lines = sim::LogLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const sim::LogRecord& record) {
    return record.level == spdlog::level::critical &&
           record.payload == "Failed to get the offset of '" + GetParam().name +
                                 "'.\nRequested by: AsaApi itself (no plugin on the call stack)";
  })) << "the host's own line";
}

INSTANTIATE_TEST_SUITE_P(EveryName, MissingEngineNameTest, testing::ValuesIn(EveryUsedName()), TestName);

// The host has a null answer for a function only.
std::vector<UsedName> EveryUsedFunction() {
  std::vector<UsedName> functions = EveryUsedName();
  std::erase_if(functions, [](const UsedName& used) { return !used.function; });
  return functions;
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, MissingFunctionTest, testing::ValuesIn(EveryUsedFunction()), TestName);

// Nothing the plugin does later asks for a name the start did not: spawns,
// every command on every channel, a reload over the whole world, unload.
TEST_F(PluginUnitTest, EveryEngineNameThePluginUsesIsAskedForAtStart) {
  sim::CreateWorld();
  sim::SpawnActor(sim::Classes().ruzadar);
  sim::ForgetRequestedEngineNames();
  Start(R"({"General": {"DebugLogging": true}})");
  const std::vector<std::string> atStart = sim::RequestedEngineNames();

  sim::SpawnActor(sim::Classes().ruzadar);
  sim::SpawnActor(sim::Classes().raptor);
  AShooterPlayerController* admin = sim::CreatePlayer("Ada", true);
  RCONClientConnection* rcon = sim::CreateRconConnection();
  for (const char* line : {"BrackwaterKit.Status", "BrackwaterKit.Reload"}) {
    EXPECT_TRUE(sim::DispatchChatCommand(admin, line));
    EXPECT_TRUE(sim::DispatchConsoleCommand(admin, line));
    EXPECT_TRUE(sim::DispatchRconCommand(rcon, 1, line));
  }
  Plugin_Unload();
  sim::DestroyRconConnection(rcon);

  EXPECT_EQ(sim::RequestedEngineNames(), atStart);
  std::vector<std::string> listed;
  for (const UsedName& used : EveryUsedName()) {
    listed.push_back(used.name);
  }
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(atStart, listed) << "the start asks for exactly the names the plugin lists";
}

}  // namespace
}  // namespace plugintest
