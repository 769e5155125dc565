// The console: lines on standard input or from a script, their printed
// replies, how the end of input and signals stop the server, and starts
// that must fail with a clear message.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/e2e/server_fixture.h"
#include "tests/support/host_log.h"

namespace e2e {
namespace {

// Most tests here build server_ themselves, from Base() or their own argument list, instead of
// calling StartServer. That lets them choose every argument and read the output and the host log
// directly.
class ConsoleTest : public ServerTest {
 protected:
  // --echo prints each input line as "> line" before its reply. The LinesAfter lookups below
  // depend on that prefix.
  std::vector<std::string> Base() const {
    return {"--server-dir", directory_.Root().string(), "--plugin", PluginModulePath(), "--echo"};
  }

  // Returns an empty string when the log has no lines, so the find checks below fail with a
  // message instead of reading past an empty vector.
  std::string LastLogLine() const {
    const std::vector<std::string> lines = testsupport::HostLogLines(directory_.Root());
    return lines.empty() ? "" : lines.back();
  }
};

// The empty line and the "#" line run nothing. The line after the comment's echo is the next
// command's echo, not a reply.
TEST_F(ConsoleTest, EachLinePrintsWhatAnRconClientWouldReceive) {
  server_ = std::make_unique<ServerProcess>(Base());
  server_->WriteLine("sim.get 1");
  server_->WriteLine("BrackwaterKit.Status");
  server_->WriteLine("");
  server_->WriteLine("# a comment runs nothing");
  server_->WriteLine("Teleport Ada");
  // A count of 0 asks for no lines and gets a placeholder reply.
  server_->WriteLine("sim.log 0");
  EXPECT_EQ(server_->LinesAfter("> sim.get 1", 1)[0],
            "1 ruzadar progress=0.080000000000000002 interval=120 chance=0.25 healing=40");
  EXPECT_EQ(server_->LinesAfter("> BrackwaterKit.Status", 1)[0], kStatusAtStart);
  EXPECT_EQ(server_->LinesAfter("> # a comment runs nothing", 1)[0], "> Teleport Ada");
  EXPECT_EQ(server_->LinesAfter("> Teleport Ada", 1)[0], "unknown command: Teleport");
  EXPECT_EQ(server_->LinesAfter("> sim.log 0", 1)[0], "(no log lines)");
}

// With no RCON port given, closing standard input ends the server with code 0, and the stop
// message is the final log line.
TEST_F(ConsoleTest, TheEndOfInputStopsAServerWithoutRcon) {
  server_ = std::make_unique<ServerProcess>(Base());
  server_->WriteLine("sim.set 1 chance 0.5");
  server_->CloseInput();
  EXPECT_EQ(server_->WaitForExit(), 0);
  server_.reset();
  const std::string last = LastLogLine();
  EXPECT_NE(last.find("[AsaApi][info] Server stopped"), std::string::npos) << last;
}

// SIGTERM here; Ctrl-C through the console control handler on Windows.
TEST_F(ConsoleTest, AStopRequestEndsWithCodeZero) {
  server_ = std::make_unique<ServerProcess>(Base());
  server_->WriteLine("sim.get 1");
  // Waiting for this reply makes sure the server is running its loop before the stop request
  // arrives.
  server_->LinesAfter("> sim.get 1", 1);
  EXPECT_EQ(server_->Terminate(), 0);
  server_.reset();
  const std::string last = LastLogLine();
  EXPECT_NE(last.find("[AsaApi][info] Server stopped"), std::string::npos) << last;
}

// StartServer gives this server an RCON port, so closing input only stops the console. The spawn
// written before the close still runs, and RCON still answers afterwards.
TEST_F(ConsoleTest, WithRconTheEndOfInputDoesNotStopTheServerButSigtermDoes) {
  StartServer({"--echo"});
  server_->WriteLine("sim.spawn raptor");
  server_->CloseInput();
  // Waiting for the reply makes sure the spawn has run before RCON asks for actor 6.
  server_->WaitForLine("spawned 6");
  EXPECT_EQ(Run("sim.get 6"), "6 raptor progress=- interval=- chance=- healing=-");
  // TearDown sends SIGTERM and expects exit code 0.
}

// The lines come from the file, and the server exits after the last one. With --no-console-log
// only the replies reach standard output, so Lines can be compared as a whole vector.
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

// Without --plugin the module is looked for in the server directory's plugin folder, which is
// where the copy puts it.
TEST_F(ConsoleTest, PluginsAreFoundInTheServerDirectoryWhenNoneIsGiven) {
  const std::filesystem::path folder = directory_.Root() / "ArkApi" / "Plugins" / "BrackwaterKit";
  std::filesystem::copy_file(PluginModulePath(), folder / std::filesystem::path(PluginModulePath()).filename());
  server_ = std::make_unique<ServerProcess>(
      std::vector<std::string>{"--server-dir", directory_.Root().string(), "--no-console-log"});
  server_->WriteLine("BrackwaterKit.Status");
  server_->CloseInput();
  EXPECT_EQ(server_->WaitForExit(), 0);
  EXPECT_EQ(server_->Lines(), std::vector<std::string>{kStatusAtStart});
  server_.reset();
}

// A plain file stands where the plugins folder should be. The start ends with code 1, a single
// error line naming the path, and no output.
TEST_F(ConsoleTest, APluginsFolderThatCannotBeListedEndsTheStartNamingIt) {
  const std::filesystem::path serverDir = directory_.Root() / "server";
  std::filesystem::create_directories(serverDir / "ArkApi");
  std::ofstream(serverDir / "ArkApi" / "Plugins") << "not a folder";
  server_ =
      std::make_unique<ServerProcess>(std::vector<std::string>{"--server-dir", serverDir.string(), "--no-console-log"});
  EXPECT_EQ(server_->WaitForExit(), 1);
  const std::vector<std::string> errors = server_->ErrorLines();
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_TRUE(errors[0].starts_with("asa-sim-server: Cannot list ")) << errors[0];
  EXPECT_NE(errors[0].find("Plugins: "), std::string::npos) << errors[0];
  EXPECT_TRUE(server_->Lines().empty());
  server_.reset();
}

// The host's own config.json, at the top of the server directory, may name
// the log file; one that cannot be read ends the start, naming it.
TEST_F(ConsoleTest, TheHostsConfigCanNameTheLogFile) {
  // The relative log path is taken under the server directory. The default logs folder is then
  // never created, which the last check confirms.
  std::ofstream(directory_.Root() / "config.json") << R"({"settings": {"StaticLogPath": "custom/host.log"}})";
  server_ = std::make_unique<ServerProcess>(std::vector<std::string>{
      "--server-dir", directory_.Root().string(), "--plugin", PluginModulePath(), "--no-console-log"});
  server_->CloseInput();
  EXPECT_EQ(server_->WaitForExit(), 0);
  server_.reset();
  std::ifstream log(directory_.Root() / "custom" / "host.log");
  std::string last;
  for (std::string line; std::getline(log, line);) {
    last = line;
  }
  EXPECT_NE(last.find("[AsaApi][info] Server stopped"), std::string::npos) << last;
  EXPECT_FALSE(std::filesystem::exists(directory_.Root() / "logs"));
}

// Truncated JSON. The error line carries the JSON library's parse error text after the file's
// name.
TEST_F(ConsoleTest, AHostConfigThatIsNotJsonEndsTheStartNamingIt) {
  std::ofstream(directory_.Root() / "config.json") << R"({"settings": )";
  server_ = std::make_unique<ServerProcess>(std::vector<std::string>{
      "--server-dir", directory_.Root().string(), "--plugin", PluginModulePath(), "--no-console-log"});
  EXPECT_EQ(server_->WaitForExit(), 1);
  const std::vector<std::string> errors = server_->ErrorLines();
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_TRUE(errors[0].starts_with("asa-sim-server: ")) << errors[0];
  EXPECT_NE(errors[0].find("config.json: [json.exception.parse_error.101] "), std::string::npos) << errors[0];
  EXPECT_TRUE(server_->Lines().empty());
  server_.reset();
}

// Server directories Windows' narrow APIs cannot name: characters outside
// the ANSI code page, and a path past MAX_PATH (319 characters here). The
// server writes its log there and answers RCON; its plugin loads under the
// long plain path, but not under the other: the host widens its path to the
// module byte by byte (host_outcomes_test.cpp), and on Windows its narrow
// path has a "?" for each character the code page lacks, which no file has.
class ServerDirectoryNameTest : public ServerTest, public ::testing::WithParamInterface<std::string> {};

// An empty parameter selects the long path. Segments of up to 60 'd's are appended until the
// path's text reaches 319 characters, and the minus one leaves room for each separator. Example:
// at 300 characters, one more segment of 18 plus its separator makes 319.
TEST_P(ServerDirectoryNameTest, TheLogIsWrittenThereAndRconAnswered) {
  const std::string& name = GetParam();
  // The parameter's bytes go into a u8string so that path reads them as UTF-8 and not in the
  // narrow code page.
  std::filesystem::path serverDir = directory_.Root() / std::u8string(name.begin(), name.end());
  if (name.empty()) {
    while (serverDir.string().size() < 319) {
      serverDir /= std::string(std::min<std::size_t>(60, 319 - serverDir.string().size() - 1), 'd');
    }
  }
  const std::filesystem::path folder = serverDir / "ArkApi" / "Plugins" / "BrackwaterKit";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "config.json") << "{}";
  std::filesystem::copy_file(PluginModulePath(), folder / std::filesystem::path(PluginModulePath()).filename());
  // The path is handed to the server as its UTF-8 bytes in a plain string.
  const std::u8string dirText = serverDir.u8string();
  server_ = std::make_unique<ServerProcess>(
      std::vector<std::string>{"--server-dir", std::string(dirText.begin(), dirText.end()), "--rcon-port", "0",
                               "--rcon-password", kPassword, "--no-console-log"});
  // --rcon-port 0 leaves the choice of port to the server, and port_ takes the one it reports so
  // that Run can reach it.
  port_ = server_->RconPort();
  const bool plainAscii = name.empty();
  // Only in the long plain-path case is the plugin loaded, so only there is its status command
  // known.
  EXPECT_EQ(Run("BrackwaterKit.Status"), plainAscii ? kStatusAtStart : "unknown command: BrackwaterKit.Status");
  EXPECT_EQ(server_->Terminate(), 0);
  server_.reset();
  const std::string text = testsupport::HostLogText(serverDir);
  // A .dll module marks a Windows build. That decides which of the two failure warnings the
  // non-ASCII case must leave in the log.
  const bool windowsServer = std::filesystem::path(PluginModulePath()).extension() == ".dll";
  const std::string outcome =
      plainAscii      ? "[AsaApi][info] Loaded plugin BrackwaterKit V1 (No description)"
      : windowsServer ? "[AsaApi][warning] (API::PluginManager::LoadAllPlugins) Plugin BrackwaterKit does not exist"
                      : "[AsaApi][warning] (API::PluginManager::LoadAllPlugins) Failed to load plugin - "
                        "BrackwaterKit\nError code: 126";
  EXPECT_NE(text.find(outcome), std::string::npos) << text;
}

// Empty: the long path.
INSTANTIATE_TEST_SUITE_P(Names, ServerDirectoryNameTest, ::testing::Values("Jörg 😀 中文", ""),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // Gives the cases readable names, since one parameter is empty and the
                           // other holds non-ASCII characters.
                           return info.param.empty() ? "Past260Characters" : "OutsideTheAnsiCodePage";
                         });

bool Contains(const std::string& line, const std::string& text) {
  return line.find(text) != std::string::npos;
}

TEST_F(ConsoleTest, AClosedStandardOutputNeitherStopsTheServerNorCutsItsStopShort) {
  // Log lines and replies are written to the closed output from the start.
  directory_.WriteConfig(R"({"General": {"DebugLogging": true}})");
  // kClosed starts the server with its standard output already closed. DebugLogging makes every
  // apply write a line, so every write fails from the start.
  server_ = std::make_unique<ServerProcess>(
      std::vector<std::string>{"--server-dir", directory_.Root().string(), "--plugin", PluginModulePath(), "--echo"},
      ServerProcess::Output::kClosed);
  server_->WriteLine("sim.spawn ruzadar");
  server_->CloseInput();
  EXPECT_EQ(server_->WaitForExit(), 0);
  server_.reset();
  const std::vector<std::string> log = testsupport::HostLogLines(directory_.Root());
  ASSERT_FALSE(log.empty());
  // The sample world's two Ruzadars, then the one spawned after the first
  // failed writes.
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& line) { return Contains(line, "Applied exact Ruzadar values"); }),
            3);
  // The stop message is still the final log line, so the failed writes did not cut the shutdown
  // short.
  EXPECT_TRUE(Contains(log.back(), "[AsaApi][info] Server stopped")) << log.back();
}

TEST_F(ConsoleTest, SigtermWhileTheWorldIsCreatedStopsBetweenCreatures) {
  const std::filesystem::path world = directory_.Root() / "big-world.json";
  {
    std::ofstream out(world);
    out << R"({"dinos": [)";
    // Ten groups of 1000 give 10000 creatures, the total the stop message is checked against.
    for (int group = 0; group < 10; ++group) {
      out << (group == 0 ? "" : ",") << R"({"kind": "ruzadar", "count": 1000})";
    }
    out << "]}";
  }
  // Every Ruzadar's apply prints a line of some 120 bytes: the output pipe
  // (64 KiB) holds well under 1000 of them. With nobody reading, the server
  // waits on its output in the middle of creating the first group of 1000,
  // and the stop request reaches it there.
  directory_.WriteConfig(R"({"General": {"DebugLogging": true}})");
  server_ =
      std::make_unique<ServerProcess>(std::vector<std::string>{"--server-dir", directory_.Root().string(), "--plugin",
                                                               PluginModulePath(), "--world", world.string()},
                                      ServerProcess::Output::kHeld);
  // Order matters. The pipe must be full, with the server blocked in the middle of creation,
  // before the stop is requested. Releasing the output afterwards lets the server reach the check
  // between creatures.
  server_->WaitForHeldOutputToFill();
  server_->RequestStop();
  server_->ReleaseOutput();
  EXPECT_EQ(server_->WaitForExit(), 0);
  const std::vector<std::string> lines = server_->Lines();
  server_.reset();

  // The creature under way is finished, and no other: not even the rest of
  // its group.
  const auto applied = std::count_if(lines.begin(), lines.end(),
                                     [](const std::string& line) { return Contains(line, "Applied exact Ruzadar"); });
  // At least one apply but fewer than 1000 shows the stop landed inside the first group.
  EXPECT_GT(applied, 0);
  EXPECT_LT(applied, 1000);
  const auto stopped = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return Contains(line, "World creation stopped on request after ");
  });
  ASSERT_NE(stopped, lines.end());
  // The number in the stop message must equal the apply lines printed.
  EXPECT_TRUE(Contains(*stopped, "after " + std::to_string(applied) + " of 10000 creatures")) << *stopped;
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(Contains(lines.back(), "[AsaApi][info] Server stopped")) << lines.back();
}

struct RefusedWorld {
  const char* name;
  // Names the case in test listings instead of dumping its bytes.
  friend void PrintTo(const RefusedWorld& value, std::ostream* out) { *out << value.name; }
  const char* json;  // null: the file does not exist
  // What follows "asa-sim-server: <path of the file>: ".
  const char* message;
};

class WorldFileRefusedTest : public ConsoleTest, public ::testing::WithParamInterface<RefusedWorld> {};

// The file is written only when the case has text, so the Missing case names a path that does not
// exist. The whole of standard error must be that one line, and standard output must be empty.
TEST_P(WorldFileRefusedTest, StartFailsWithExitCode1NamingTheFileAndThePlace) {
  const std::filesystem::path world = directory_.Root() / "world.json";
  if (GetParam().json != nullptr) {
    std::ofstream(world) << GetParam().json;
  }
  server_ = std::make_unique<ServerProcess>(std::vector<std::string>{
      "--server-dir", directory_.Root().string(), "--plugin", PluginModulePath(), "--world", world.string()});
  EXPECT_EQ(server_->WaitForExit(), 1);
  EXPECT_EQ(server_->ErrorLines(),
            std::vector<std::string>{"asa-sim-server: " + world.string() + ": " + GetParam().message});
  EXPECT_TRUE(server_->Lines().empty());
  server_.reset();
}

// 21 groups of 1000. After 20 groups the count is exactly 20000, so dinos[20] is the entry that
// takes it past the limit.
std::string TwentyOneThousandRuzadars() {
  std::string text = R"({"dinos": [)";
  for (int group = 0; group < 21; ++group) {
    text += std::string(group == 0 ? "" : ",") + R"({"kind": "ruzadar", "count": 1000})";
  }
  return text + "]}";
}
// Built once at namespace scope because the parameter keeps only the c_str pointer, which must
// stay valid for the whole run.
const std::string kTwentyOneThousandRuzadars = TwentyOneThousandRuzadars();

INSTANTIATE_TEST_SUITE_P(
    Worlds, WorldFileRefusedTest,
    ::testing::Values(
        RefusedWorld{"Missing", nullptr, "cannot read the world file"},
        RefusedWorld{
            "NumberOverflow", R"({"dinos": [{"kind": "raptor"}, {"kind": "ruzadar", "count": 1e400}]})",
            "dinos[1].count: not valid JSON: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
        RefusedWorld{"NumberOverflowInAClass",
                     R"({"classes": [{"kind": "x", "name": "X_C", "blueprint": "/Game/X.X", "parent": "dino",
                                      "properties": {"Speed": -1e999}}]})",
                     "classes[0].properties.Speed: not valid JSON: [json.exception.out_of_range.406] number overflow "
                     "parsing '-1e999'"},
        RefusedWorld{"UnknownClassDefault",
                     R"({"classes": [{"kind": "x", "name": "X_C", "blueprint": "/Game/X.X", "parent": "dino"},
                                     {"kind": "y", "name": "Y_C", "blueprint": "/Game/Y.Y", "parent": "x",
                                      "defaults": {"EvolveSurgeChance": 0.5}}]})",
                     "classes[1].defaults.EvolveSurgeChance: unknown property \"EvolveSurgeChance\" on class \"Y_C\""},
        RefusedWorld{"ClassNameTaken",
                     R"({"classes": [{"kind": "x", "name": "X_C", "blueprint": "/Game/X.X", "parent": "dino"},
                                     {"kind": "y", "name": "X_C", "blueprint": "/Game/Y.Y", "parent": "dino"}]})",
                     "classes[1]: class name \"X_C\" is taken"},
        RefusedWorld{"MoreThanTwentyThousandCreatures", kTwentyOneThousandRuzadars.c_str(),
                     "dinos[20]: more than 20000 creatures in the world"}),
    [](const ::testing::TestParamInfo<RefusedWorld>& info) { return std::string(info.param.name); });

// Extra arguments appended after --server-dir, each set making the start fail.
struct BadStart {
  const char* name;
  // Names the case in test listings instead of dumping its bytes.
  friend void PrintTo(const BadStart& value, std::ostream* out) { *out << value.name; }
  std::vector<std::string> arguments;
};

class ConsoleBadStartTest : public ConsoleTest, public ::testing::WithParamInterface<BadStart> {};

// Only a non-zero exit code and empty standard output are checked, not the error text.
TEST_P(ConsoleBadStartTest, EndsWithANonZeroCodeBeforeLoadingAnything) {
  std::vector<std::string> arguments{"--server-dir", directory_.Root().string()};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  server_ = std::make_unique<ServerProcess>(arguments);
  EXPECT_NE(server_->WaitForExit(), 0);
  EXPECT_TRUE(server_->Lines().empty());
  server_.reset();
}

// /etc/hostname is a file that exists but is not a world file. The other two cases are an RCON
// port without a password, and --no-world given together with --world.
INSTANTIATE_TEST_SUITE_P(Starts, ConsoleBadStartTest,
                         ::testing::Values(BadStart{"WorldFileThatIsNotAWorld", {"--world", "/etc/hostname"}},
                                           BadStart{"RconWithoutPassword", {"--rcon-port", "0"}},
                                           BadStart{"WorldAndNoWorld", {"--no-world", "--world", "/etc/hostname"}}),
                         [](const ::testing::TestParamInfo<BadStart>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
