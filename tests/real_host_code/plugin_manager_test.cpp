// BrackwaterKit inside the real host's own plugin manager and command tables:
// what the host answers and logs when an RCON client loads and unloads it.
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/real_host_code/real_host_server_run.h"

namespace {

using realhost_test::RealHostRun;
using realhost_test::RealHostServerFolder;
using ::testing::ElementsAreArray;

// The status a freshly started BrackwaterKit gives with its shipped config.
constexpr const char* kFreshStatus =
    "BrackwaterKit: enabled, growth=4x, owned-actors=0, match-events=0, applied=0, restored=0, external-releases=0, "
    "failures=0, reloads=0, runtime-values=waiting-for-first-exact-Ruzadar";
constexpr const char* kStarted =
    "[BrackwaterKit][info] BrackwaterKit initialized with exact Blueprint equality and transactional reloads";

// What the host logs as the game starts: its hooks installed, then its
// hook on UEngine::Init loading every plugin, BrackwaterKit listed with its
// shipped PluginInfo.json.
std::vector<std::string> StartLog() {
  std::ifstream file(std::string(BRACKWATERKIT_DIST_DIR) + "/PluginInfo.json");
  const nlohmann::json info = nlohmann::json::parse(file);
  return {"[API][info] Initialized hooks",
          "",
          "[API][info] UGameEngine::Init was called",
          "[API][info] Loading plugins..",
          "",
          kStarted,
          "[API][info] Loaded plugin BrackwaterKit V0.1 (" + info.at("Description").get<std::string>() + ")",
          "[API][info] Loaded all plugins",
          ""};
}

// The game's UEngine::Init ran under the host's hook, then the server took input.
constexpr const char* kGameRan = "game ran: EngineInit";

// The host runs plugins.unload inside a copy of its RCON table and frees the
// module before that copy goes: a plugin that removed its own commands at
// unload leaves the copy holding callbacks into the freed module, and the
// server dies there.
TEST(RealHostPluginManagerTest, LoadsListsUnloadsAndLoadsBrackwaterKitAgain) {
  RealHostServerFolder server;
  const RealHostRun run = server.Run({
      "loaded BrackwaterKit",
      "rcon BrackwaterKit.Status",
      "rcon plugins.unload BrackwaterKit",
      "loaded BrackwaterKit",
      "rcon BrackwaterKit.Status",
      "rcon plugins.unload BrackwaterKit",
      "rcon plugins.load BrackwaterKit",
      "loaded BrackwaterKit",
      "rcon BrackwaterKit.Status",
  });

  const std::vector<std::string> expected{
      kGameRan,
      "started",
      "loaded BrackwaterKit yes",
      "rcon 1 handled",
      std::string("reply 1 0 ") + kFreshStatus,
      "rcon 2 handled",
      "reply 2 0 Successfully unloaded plugin",
      "loaded BrackwaterKit no",
      // Its command went with it: nothing calls into the freed module.
      "rcon 3 unhandled",
      "rcon 4 handled",
      "reply 4 0 Failed to unload plugin - Plugin BrackwaterKit is not loaded",
      "rcon 5 handled",
      "reply 5 0 Successfully loaded plugin",
      "loaded BrackwaterKit yes",
      // A fresh module: its counters start again.
      "rcon 6 handled",
      std::string("reply 6 0 ") + kFreshStatus,
      "stopped",
  };
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_THAT(run.output, ElementsAreArray(expected));
  std::vector<std::string> expectedLog = StartLog();
  expectedLog.insert(expectedLog.end(), {"[API][info] Unloaded plugin - BrackwaterKit",
                                         "[API][warning] (UnloadPlugin) Plugin BrackwaterKit is not loaded", kStarted,
                                         "[API][info] Loaded plugin - BrackwaterKit"});
  EXPECT_THAT(server.HostLogLines(), ElementsAreArray(expectedLog));
}

// What the host cannot do answers with its own texts and leaves the running
// plugin as it was; one server, each line in turn.
TEST(RealHostPluginManagerTest, RefusesWhatItCannotLoadOrUnloadAndKeepsBrackwaterKitRunning) {
  struct Case {
    const char* command;
    const char* reply;
    std::vector<std::string> hostLog;
  };
  const Case cases[] = {
      {"plugins.load BrackwaterKit",
       "Failed to load plugin - Plugin BrackwaterKit was already loaded",
       {"[API][warning] (LoadPlugin) Plugin BrackwaterKit was already loaded"}},
      // The host lists plugins by the name asked for, compared exactly, and
      // Windows finds the same DLL under another letter case: the module
      // refuses the second start itself.
      {"plugins.load brackwaterkit",
       "Failed to load plugin - BrackwaterKit is already running in this process; this second load of its module is "
       "refused",
       {"[BrackwaterKit][error] BrackwaterKit is already running in this process; this second load of its module is "
        "refused",
        "[API][warning] (LoadPlugin) BrackwaterKit is already running in this process; this second load of its "
        "module is refused"}},
      {"plugins.unload brackwaterkit",
       "Failed to unload plugin - Plugin brackwaterkit is not loaded",
       {"[API][warning] (UnloadPlugin) Plugin brackwaterkit is not loaded"}},
      {"plugins.load NoSuchPlugin",
       "Failed to load plugin - Plugin NoSuchPlugin does not exist",
       {"[API][warning] (LoadPlugin) Plugin NoSuchPlugin does not exist"}},
      // The host narrows the name it was given to plain ASCII.
      {"plugins.load Nöé",
       "Failed to load plugin - Plugin N?? does not exist",
       {"[API][warning] (LoadPlugin) Plugin N?? does not exist"}},
      {"plugins.load", "Plugin not found", {}},
      {"plugins.unload", "Plugin not found", {}},
  };
  std::vector<std::string> input;
  std::vector<std::string> expectedOutput{kGameRan, "started"};
  std::vector<std::string> expectedLog = StartLog();
  int id = 0;
  for (const Case& test : cases) {
    input.push_back(std::string("rcon ") + test.command);
    ++id;
    expectedOutput.push_back("rcon " + std::to_string(id) + " handled");
    expectedOutput.push_back("reply " + std::to_string(id) + " 0 " + test.reply);
    expectedLog.insert(expectedLog.end(), test.hostLog.begin(), test.hostLog.end());
  }
  input.insert(input.end(), {"loaded BrackwaterKit", "loaded brackwaterkit", "rcon brackwaterkit.status"});
  ++id;
  expectedOutput.insert(expectedOutput.end(), {"loaded BrackwaterKit yes", "loaded brackwaterkit no",
                                               "rcon " + std::to_string(id) + " handled",
                                               "reply " + std::to_string(id) + " 0 " + kFreshStatus, "stopped"});

  RealHostServerFolder server;
  const RealHostRun run = server.Run(input);

  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_THAT(run.output, ElementsAreArray(expectedOutput));
  EXPECT_THAT(server.HostLogLines(), ElementsAreArray(expectedLog));
}

}  // namespace
