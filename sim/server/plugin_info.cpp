/*
 * Reads a plugin's PluginInfo.json into a PluginInfo; members the file lacks keep the struct's
 * defaults, and every other failure becomes a std::runtime_error that begins with the file's path.
 */
#include "sim/server/plugin_info.h"

#include <cstdint>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "sim/server/module_files.h"

namespace simserver {
namespace {

// A plugin's description is a few lines; a file past this is not one, and
// is refused before it is read.
constexpr std::uint64_t kMaxPluginInfoBytes = 1024 * 1024;

}  // namespace

PluginInfo ReadPluginInfo(const std::filesystem::path& file) {
  PluginInfo info;
  const FileContents contents = ReadFileContents(file, Links::kFollow, true, kMaxPluginInfoBytes);
  // A missing file is no error, so a plugin folder without one loads with the defaults.
  if (contents.problem == FileProblem::kMissing) {
    return info;
  }
  if (contents.problem != FileProblem::kNone) {
    throw std::runtime_error(DisplayPath(file) + " " + DescribeProblem(contents));
  }
  try {
    const nlohmann::json json = nlohmann::json::parse(contents.bytes);
    // json.value returns the default passed in when the key is absent, but throws when the key
    // holds the wrong type (Version as "0.1", say); that throw is caught below.
    info.fullName = json.value("FullName", info.fullName);
    info.description = json.value("Description", info.description);
    info.version = json.value("Version", info.version);
    info.minApiVersion = json.value("MinApiVersion", info.minApiVersion);
    info.dependencies = json.value("Dependencies", info.dependencies);
    info.preventUnloading = json.value("PreventUnloading", info.preventUnloading);
  } catch (const nlohmann::json::exception& error) {
    throw std::runtime_error(DisplayPath(file) + ": " + error.what());
  }
  return info;
}

}  // namespace simserver
