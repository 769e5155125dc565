// plugins.load and plugins.unload take the plain name of a folder in
// ArkApi/Plugins, never a path: anyone who reaches RCON could otherwise have
// the server run a module of theirs from anywhere. A name refused is echoed
// in the reply and the log as every echo is, its control bytes escaped.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/installed_plugin.h"

namespace e2e {
namespace {

class PluginCommandsTest : public InstalledPluginTest {
 protected:
  static std::string Refusal(const std::string& shown) {
    return shown + " is not a plugin's folder name (the plain name of a folder in ArkApi/Plugins)";
  }
};

struct NotAFolderName {
  const char* typed;
  const char* shown;  // as the reply and the log echo it
};

TEST_F(PluginCommandsTest, ANameThatIsAPathOrNeedsEscapingIsRefusedAndEchoedEscaped) {
  StartInstalled();
  const NotAFolderName cases[] = {
      {"../BrackwaterKit", "../BrackwaterKit"},
      {"..", ".."},
      {".", "."},
      {"/tmp/BrackwaterKit", "/tmp/BrackwaterKit"},
      {"..\\BrackwaterKit", "..\\\\BrackwaterKit"},
      {"C:BrackwaterKit", "C:BrackwaterKit"},
      {"Brackwater\x1b[2JKit", "Brackwater\\x1b[2JKit"},
      {"Brackwater\rKit", "Brackwater\\x0dKit"},
  };
  for (const NotAFolderName& name : cases) {
    EXPECT_EQ(Run(std::string("plugins.load ") + name.typed), "Failed to load plugin - " + Refusal(name.shown))
        << name.shown;
    EXPECT_EQ(Run(std::string("plugins.unload ") + name.typed), "Failed to unload plugin - " + Refusal(name.shown))
        << name.shown;
  }
  // Still loaded, and nothing raw reached the log.
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
  EXPECT_EQ(server_->Terminate(), 0);
  server_.reset();
  const std::string log = HostLog();
  for (const NotAFolderName& name : cases) {
    EXPECT_TRUE(Contains(log, "[AsaApi][warning] (API::ArkBaseApi::LoadPlugin) " + Refusal(name.shown))) << log;
    EXPECT_TRUE(Contains(log, "[AsaApi][warning] (API::ArkBaseApi::UnloadPlugin) " + Refusal(name.shown))) << log;
  }
  EXPECT_FALSE(Contains(log, "\x1b")) << log;
  EXPECT_FALSE(Contains(log, "Brackwater\rKit")) << log;
}

// A module put beside the plugins folder is out of reach: a path that leads
// there loads nothing.
TEST_F(PluginCommandsTest, AModuleOutsideThePluginsFolderIsNotLoaded) {
  const std::filesystem::path arkApi = directory_.Root() / "ArkApi";
  std::filesystem::create_directories(arkApi / "Outside");
  std::filesystem::copy_file(PluginModulePath(), arkApi / ("Outside" + ModuleExtension()));
  StartInstalled();
  ASSERT_EQ(Run("plugins.unload BrackwaterKit"), "Successfully unloaded plugin");

  // <Plugins>/../Outside/../Outside.so is ArkApi/Outside.so.
  EXPECT_EQ(Run("plugins.load ../Outside"), "Failed to load plugin - " + Refusal("../Outside"));
  EXPECT_EQ(Run("BrackwaterKit.Status"), "unknown command: BrackwaterKit.Status");
  EXPECT_EQ(Run("plugins.load BrackwaterKit"), "Successfully loaded plugin");
  EXPECT_EQ(Run("BrackwaterKit.Status").rfind("BrackwaterKit: enabled,", 0), 0U);
}

}  // namespace
}  // namespace e2e
