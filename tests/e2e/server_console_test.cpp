// The console: lines on standard input or from a script, their printed
// replies, how the end of input and signals stop the server, and starts
// that must fail with a clear message.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/server_fixture.h"

namespace e2e {
namespace {

class ConsoleTest : public ServerTest {
 protected:
  std::vector<std::string> Base() const {
    return {"--server-dir", directory_.Root().string(), "--plugin", PluginModulePath(), "--echo"};
  }
};

TEST_F(ConsoleTest, EachLinePrintsWhatAnRconClientWouldReceive) {
  server_ = std::make_unique<ServerProcess>(Base());
  server_->WriteLine("sim.get 1");
  server_->WriteLine("BrackwaterKit.Status");
  server_->WriteLine("");
  server_->WriteLine("# a comment runs nothing");
  server_->WriteLine("Teleport Ada");
  server_->WriteLine("sim.log 0");
  EXPECT_EQ(server_->LinesAfter("> sim.get 1", 1)[0],
            "1 ruzadar progress=0.080000000000000002 interval=120 chance=0.25 healing=40");
  EXPECT_EQ(server_->LinesAfter("> BrackwaterKit.Status", 1)[0], kStatusAtStart);
  EXPECT_EQ(server_->LinesAfter("> # a comment runs nothing", 1)[0], "> Teleport Ada");
  EXPECT_EQ(server_->LinesAfter("> Teleport Ada", 1)[0], "unknown command: Teleport");
  EXPECT_EQ(server_->LinesAfter("> sim.log 0", 1)[0], "(no log lines)");
}

TEST_F(ConsoleTest, TheEndOfInputStopsAServerWithoutRconAfterUnloadingThePlugin) {
  server_ = std::make_unique<ServerProcess>(Base());
  server_->WriteLine("sim.set 1 chance 0.5");
  server_->CloseInput();
  EXPECT_EQ(server_->WaitForExit(), 0);
  server_.reset();
  const std::vector<std::string> lines = [&] {
    std::ifstream log(directory_.Root() / "ArkApi" / "Logs" / "ArkApi.log");
    std::vector<std::string> read;
    for (std::string line; std::getline(log, line);) {
      read.push_back(line);
    }
    return read;
  }();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("[AsaApi][info] Unloading plugin " + PluginModulePath()), std::string::npos)
      << lines.back();
}

TEST_F(ConsoleTest, WithRconTheEndOfInputDoesNotStopTheServerButSigtermDoes) {
  StartServer({"--echo"});
  server_->WriteLine("sim.spawn raptor");
  server_->CloseInput();
  server_->WaitForLine("spawned 6");
  EXPECT_EQ(Run("sim.get 6"), "6 raptor progress=- interval=- chance=- healing=-");
  // TearDown sends SIGTERM and expects exit code 0.
}

TEST_F(ConsoleTest, AScriptIsReadInsteadOfStandardInput) {
  const std::filesystem::path script = directory_.Root() / "scenario.txt";
  std::ofstream(script) << "sim.spawn ruzadar\nsim.get 6\n";
  server_ = std::make_unique<ServerProcess>(std::vector<std::string>{"--server-dir", directory_.Root().string(),
                                                                     "--plugin", PluginModulePath(), "--script",
                                                                     script.string(), "--no-console-log"});
  EXPECT_EQ(server_->WaitForExit(), 0);
  EXPECT_EQ(server_->Lines(),
            (std::vector<std::string>{"spawned 6",
                                      "6 ruzadar progress=0.080000000000000002 interval=120 chance=0.25 healing=40"}));
  server_.reset();
}

TEST_F(ConsoleTest, PluginsAreFoundInTheServerDirectoryWhenNoneIsGiven) {
  const std::filesystem::path folder = directory_.Root() / "ArkApi" / "Plugins" / "BrackwaterKit";
  std::filesystem::copy_file(PluginModulePath(), folder / "BrackwaterKit.so");
  server_ = std::make_unique<ServerProcess>(
      std::vector<std::string>{"--server-dir", directory_.Root().string(), "--no-console-log"});
  server_->WriteLine("BrackwaterKit.Status");
  server_->CloseInput();
  EXPECT_EQ(server_->WaitForExit(), 0);
  EXPECT_EQ(server_->Lines(), std::vector<std::string>{kStatusAtStart});
  server_.reset();
}

struct BadStart {
  const char* name;
  // Names the case in test listings instead of dumping its bytes.
  friend void PrintTo(const BadStart& value, std::ostream* out) { *out << value.name; }
  std::vector<std::string> arguments;
};

class ConsoleBadStartTest : public ConsoleTest, public ::testing::WithParamInterface<BadStart> {};

TEST_P(ConsoleBadStartTest, EndsWithANonZeroCodeBeforeLoadingAnything) {
  std::vector<std::string> arguments{"--server-dir", directory_.Root().string()};
  for (const std::string& argument : GetParam().arguments) {
    arguments.push_back(argument == "@dir" ? directory_.Root().string() : argument);
  }
  server_ = std::make_unique<ServerProcess>(arguments);
  EXPECT_NE(server_->WaitForExit(), 0);
  EXPECT_TRUE(server_->Lines().empty());
  server_.reset();
}

INSTANTIATE_TEST_SUITE_P(Starts, ConsoleBadStartTest,
                         ::testing::Values(BadStart{"MissingPlugin", {"--plugin", "/nonexistent/Plugin.so"}},
                                           BadStart{"PluginThatIsNotALibrary", {"--plugin", "@dir"}},
                                           BadStart{"WorldFileThatIsNotAWorld", {"--world", "/etc/hostname"}},
                                           BadStart{"RconWithoutPassword", {"--rcon-port", "0"}},
                                           BadStart{"WorldAndNoWorld", {"--no-world", "--world", "/etc/hostname"}}),
                         [](const ::testing::TestParamInfo<BadStart>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
