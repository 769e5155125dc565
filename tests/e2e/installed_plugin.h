// A server whose plugin is installed as an operator installs it: the module
// copied into <server>/ArkApi/Plugins/BrackwaterKit/, where the server finds
// it by scanning and where an update (<module>.ArkApi) can be put beside it
// without touching the build's own file. The host's settings go into
// <server>/config.json.
//
// Usage:
//   class UpdateTest : public InstalledPluginTest {};
//   TEST_F(UpdateTest, ...) {
//     EnableUpdates();
//     StartInstalled();
//     PutUpdate(BuiltModule());
//     EXPECT_EQ(Check(), "BrackwaterKit: update ... is new or still changing; ...");
//   }
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/server_fixture.h"
#include "tests/support/host_log.h"

namespace e2e {

inline std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

inline std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

class InstalledPluginTest : public ServerTest {
 protected:
  std::filesystem::path PluginsFolder() const { return directory_.Root() / "ArkApi" / "Plugins"; }
  std::filesystem::path PluginFolder() const { return PluginsFolder() / "BrackwaterKit"; }
  // ".so" here, ".dll" for the Windows server under Wine.
  std::string ModuleExtension() const { return std::filesystem::path(PluginModulePath()).extension().string(); }
  std::filesystem::path InstalledModule() const { return PluginFolder() / ("BrackwaterKit" + ModuleExtension()); }
  std::filesystem::path UpdateFile() const {
    return PluginFolder() / ("BrackwaterKit" + ModuleExtension() + ".ArkApi");
  }
  std::filesystem::path SaveFile() const {
    return directory_.Root() / "ShooterGame" / "Saved" / "SavedArks" / "world.json";
  }

  std::string BuiltModule() const { return FileText(PluginModulePath()); }
  std::string InstalledModuleBytes() const { return FileText(InstalledModule()); }
  std::string HostLog() const { return testsupport::HostLogText(directory_.Root()); }
  bool UpdateWaiting() const {
    std::error_code ignored;
    return std::filesystem::symlink_status(UpdateFile(), ignored).type() != std::filesystem::file_type::not_found;
  }

  void WriteHostConfig(const std::string& json) const { WriteFile(directory_.Root() / "config.json", json); }
  // Updates on, looked for only when the test asks (sim.plugin check).
  void EnableUpdates(const std::string& more = "") const {
    WriteHostConfig(R"({"settings": {"AutomaticPluginReloading": true, "AutomaticPluginReloadSeconds": 86400)" + more +
                    "}}");
  }
  void WritePluginInfo(const std::string& json) const { WriteFile(PluginFolder() / "PluginInfo.json", json); }
  void PutUpdate(const std::string& bytes) const { WriteFile(UpdateFile(), bytes); }

  // Installs the built module and starts the server on the server
  // directory alone, with RCON; `extra` options follow.
  void StartInstalled(const std::vector<std::string>& extra = {}) {
    std::filesystem::create_directories(PluginFolder());
    std::filesystem::copy_file(PluginModulePath(), InstalledModule(),
                               std::filesystem::copy_options::overwrite_existing);
    Start(extra);
  }
  // The server on the server directory as it is.
  void Start(const std::vector<std::string>& extra = {}) {
    Launch(extra);
    port_ = server_->RconPort();
  }
  // The same, without waiting for it to listen: for a start that may not
  // get that far.
  void Launch(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> arguments{
        "--server-dir", directory_.Root().string(), "--rcon-port", "0", "--rcon-password",
        kPassword,      "--no-console-log"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    server_ = std::make_unique<ServerProcess>(arguments);
  }
  // Stops the server (exit code 0 expected) so that it can start again.
  void Stop() {
    EXPECT_EQ(server_->Terminate(), 0);
    server_.reset();
    ForgetClient();
  }

  std::string Check() { return Run("sim.plugin check"); }
};

}  // namespace e2e
