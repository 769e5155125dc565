// What a real server does to an operator in situations the host handles in
// its own way, and what the plugin makes of them: a server folder outside
// ASCII, a game update that took an engine name away, messaging without its
// default sender, and the plugin's module loaded again under another letter
// case.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/e2e/installed_plugin.h"

namespace e2e {
namespace {

class HostOutcomesTest : public InstalledPluginTest {
 protected:
  // The installed plugin's server, started by hand so that a start that ends
  // the process can be watched to its end.
  void Launch(const std::vector<std::string>& extra = {}) {
    std::filesystem::create_directories(PluginFolder());
    std::filesystem::copy_file(PluginModulePath(), InstalledModule(),
                               std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> arguments{"--server-dir", directory_.Root().string(), "--no-console-log"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    server_ = std::make_unique<ServerProcess>(arguments);
  }
};

// ---- A server folder outside ASCII -----------------------------------------

struct ServerFolder {
  const char* name;
  std::string folder;  // UTF-8
  bool loads;
};

void PrintTo(const ServerFolder& folder, std::ostream* out) {
  *out << folder.name;
}

class ServerFolderTest : public InstalledPluginTest, public testing::WithParamInterface<ServerFolder> {};

// The host widens its narrow path to the module byte by byte, so any byte
// from 0x80 up leads the loader nowhere, even for a character of the code
// page; a plain ASCII folder loads.
TEST_P(ServerFolderTest, LoadsThePluginOnlyUnderAPlainAsciiFolder) {
  const std::filesystem::path root = directory_.Root() / std::filesystem::u8path(GetParam().folder);
  const std::filesystem::path folder = root / "ArkApi" / "Plugins" / "BrackwaterKit";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(PluginModulePath(), folder / ("BrackwaterKit" + ModuleExtension()));
  WriteFile(folder / "config.json", "{}");
  server_ = std::make_unique<ServerProcess>(std::vector<std::string>{"--server-dir", root.string(), "--rcon-port", "0",
                                                                     "--rcon-password", kPassword, "--no-console-log"});
  port_ = server_->RconPort();

  const std::string log = Run("sim.log 20");
  if (GetParam().loads) {
    EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
    EXPECT_FALSE(Contains(log, "Failed to load plugin")) << log;
  } else {
    EXPECT_EQ(Run("BrackwaterKit.Status"), "unknown command: BrackwaterKit.Status");
    EXPECT_TRUE(Contains(log, "[AsaApi][warning] AddDllDirectory failed for '")) << log;
    EXPECT_TRUE(Contains(log,
                         "[AsaApi][warning] (API::PluginManager::LoadAllPlugins) Failed to load plugin - "
                         "BrackwaterKit\nError code: 126"))
        << log;
    EXPECT_EQ(Run("plugins.load BrackwaterKit"),
              "Failed to load plugin - Failed to load plugin - BrackwaterKit\nError code: 126");
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, ServerFolderTest,
                         testing::Values(ServerFolder{"PlainAscii", "Server 1", true}, ServerFolder{"WithinTheCodePage",
                                                                                                    "Gr\xc3\xb6\xc3\x9f"
                                                                                                    "e",
                                                                                                    false}),
                         [](const testing::TestParamInfo<ServerFolder>& info) { return info.param.name; });

// ---- A game update that took an engine name away ----------------------------

struct MissingName {
  const char* label;
  std::string name;
  bool hooksDoNotThrow;
  bool serverGoesOn;
};

void PrintTo(const MissingName& missing, std::ostream* out) {
  *out << missing.label;
}

class MissingNameTest : public HostOutcomesTest, public testing::WithParamInterface<MissingName> {};

TEST_P(MissingNameTest, ShowsAtThePluginsStart) {
  const MissingName& missing = GetParam();
  WriteHostConfig(std::string(R"({"settings": {"HooksDoNotThrow": )") + (missing.hooksDoNotThrow ? "true" : "false") +
                  "}}");
  Launch({"--rcon-port", "0", "--rcon-password", kPassword, "--hide-engine-name", missing.name});

  const std::string hostLine =
      "[AsaApi][critical] Failed to get the offset of '" + missing.name + "'.\nRequested by: plugin BrackwaterKit";
  if (!missing.serverGoesOn) {
    EXPECT_NE(server_->WaitForExit(), 0);
    server_.reset();
    EXPECT_TRUE(Contains(HostLog(), hostLine)) << HostLog();
    EXPECT_FALSE(Contains(HostLog(), "failed safely")) << HostLog();
    return;
  }
  port_ = server_->RconPort();
  EXPECT_EQ(Run("BrackwaterKit.Status"), "unknown command: BrackwaterKit.Status");
  EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarVanilla);
  const std::string log = Run("sim.log 20");
  EXPECT_TRUE(Contains(log, hostLine)) << log;
  EXPECT_TRUE(Contains(log,
                       "[BrackwaterKit][critical] BrackwaterKit initialization failed safely: the host does not "
                       "know the engine function \"" +
                           missing.name + "\" (a game update may have renamed or removed it)"))
      << log;
}

INSTANTIATE_TEST_SUITE_P(
    Names, MissingNameTest,
    testing::Values(
        MissingName{"FunctionEndsTheServer", "UStruct.FindPropertyByName(FName)", false, false},
        MissingName{"FunctionWithHooksDoNotThrowRefusesTheStart", "UStruct.FindPropertyByName(FName)", true, true},
        MissingName{"HookTargetWithHooksDoNotThrowRefusesTheStart", "APrimalDinoCharacter.BeginPlay()", true, true},
        MissingName{"FieldEndsTheServerEitherWay", "FProperty.Offset_Internal", true, false}),
    [](const testing::TestParamInfo<MissingName>& info) { return info.param.label; });

// ---- Messaging without the host's default sender ---------------------------

// With DefaultMessaging set to a mod the server lacks, the host's readiness
// check erases its own default sender; a player's reply then goes as that
// sender would send it.
TEST_F(HostOutcomesTest, APlayerGetsTheReplyWhenTheHostLostItsDefaultSender) {
  WriteHostConfig(R"({"settings": {"DefaultMessaging": "AsaApiUtilsMod"}})");
  StartInstalled();
  const std::string log = Run("sim.log 30");
  EXPECT_TRUE(Contains(log,
                       "[AsaApi][warning] [OPTIONAL MOD MISSING] 'AsaApiUtils' (Mod ID: 955333) not available "
                       "for 'Default'. Falling back to default messaging system."))
      << log;

  EXPECT_EQ(Run("sim.chat Ada BrackwaterKit.Status"), "0.2,1,0.2,1 " + kStatusAtStart);
  EXPECT_EQ(Run("sim.console Ada BrackwaterKit.Reload").rfind("0.2,1,0.2,1 BrackwaterKit reloaded transactionally;", 0),
            0U);
}

// ---- The module loaded again under another letter case ---------------------

// The host compares plugin names exactly, and Windows finds the same file
// under any letter case (a link to the folder and file stands in for that
// here): the load reaches the running module, which refuses it, and the
// plugin goes on as the one instance.
TEST_F(HostOutcomesTest, LoadingThePluginUnderAnotherLetterCaseKeepsOneRunningInstance) {
  StartInstalled();
  const std::filesystem::path other = PluginsFolder() / "brackwaterkit";
  if (!std::filesystem::exists(other / ("brackwaterkit" + ModuleExtension()))) {
    std::filesystem::create_directory_symlink("BrackwaterKit", other);
    std::filesystem::create_symlink("BrackwaterKit" + ModuleExtension(),
                                    PluginFolder() / ("brackwaterkit" + ModuleExtension()));
  }

  // Asked twice: the refused load gave back only its own hold on the module,
  // so the second attempt reaches the running module again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(Run("plugins.load brackwaterkit"),
              "Failed to load plugin - Plugin brackwaterkit failed to start: BrackwaterKit is already running in "
              "this process; this second load of its module is refused");
  }
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
  EXPECT_EQ(Run("plugins.unload brackwaterkit"), "Failed to unload plugin - Plugin brackwaterkit is not loaded");

  // One configuration in force: a reload reaches new spawns.
  directory_.WriteConfig(R"({"GrowthMultiplier": 3})");
  EXPECT_EQ(Run("BrackwaterKit.Reload").rfind("BrackwaterKit reloaded transactionally;", 0), 0U);
  EXPECT_EQ(Run("sim.spawn ruzadar"), "spawned 6");
  EXPECT_EQ(Run("sim.get 6"), "6 ruzadar progress=0.059999999999999998 interval=120 chance=0.25 healing=40");

  EXPECT_EQ(Run("plugins.unload BrackwaterKit"), "Successfully unloaded plugin");
  EXPECT_EQ(Run("sim.get 6"), std::string("6 ruzadar ") + kRuzadarVanilla);
  EXPECT_EQ(Run("sim.get 1"), std::string("1 ruzadar ") + kRuzadarVanilla);
}

}  // namespace
}  // namespace e2e
