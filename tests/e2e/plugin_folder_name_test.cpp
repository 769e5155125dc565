// The plugin manager in the test process: a plugin's module is looked for
// inside the plugins folder only, whatever name it is asked for (the
// commands refuse a path first; this holds for every caller).
#include "sim/server/plugin_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "sim/server/module_files.h"
#include "tests/support/server_directory.h"

namespace simserver {
namespace {

TEST(PluginHostTest, ANameThatLeadsOutOfThePluginsFolderLoadsNothing) {
  const testsupport::TempServerDirectory server;
  const std::filesystem::path arkApi = server.Root() / "ArkApi";
  std::filesystem::create_directories(arkApi / "Plugins");
  std::filesystem::create_directories(arkApi / "Outside");
  // What <Plugins>/../Outside/../Outside<extension> leads to.
  std::ofstream(arkApi / ("Outside" + std::string(PluginModule::FileExtension())), std::ios::binary) << "a module";
  PluginHost host(server.Root(), {}, HostSettings{}, [] {});
  try {
    host.Load("../Outside");
    ADD_FAILURE() << "loaded";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(error.what(), "Plugin ../Outside is not a folder of " + DisplayPath(arkApi / "Plugins"));
  }
  EXPECT_FALSE(host.IsLoaded("../Outside"));
}

}  // namespace
}  // namespace simserver
