/*
 * Locates the module file the build produced, reads its raw bytes, and opens it through the
 * simulated server's loader as the file itself. OpenPlugin returns the loaded module only when
 * both Plugin_Init and Plugin_Unload were found.
 */
#include "tests/support/built_plugin.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

std::string BuiltPluginPath() {
  return BRACKWATERKIT_MODULE_PATH;
}

std::string BuiltPluginBytes() {
  // Binary mode keeps the bytes exactly as on disk, with no newline translation on Windows.
  std::ifstream in(BuiltPluginPath(), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::unique_ptr<simserver::PluginModule> OpenPlugin(const std::string& path) {
  // UTF-8: on Windows a narrow path would be read in the ANSI code page.
  std::unique_ptr<simserver::PluginModule> plugin = simserver::PluginModule::Open(
      std::filesystem::path(std::u8string(path.begin(), path.end())), simserver::PluginModule::Loading::kFileItself);
  // This keeps the module loaded past the returned object, so its process-wide state lasts until
  // the process ends.
  plugin->LeaveLoaded();
  // The check runs after LeaveLoaded, so even a rejected module stays in the process.
  if (!plugin->HasInit() || !plugin->HasUnload()) {
    throw std::runtime_error(path + " lacks Plugin_Init or Plugin_Unload");
  }
  return plugin;
}

}  // namespace testsupport
