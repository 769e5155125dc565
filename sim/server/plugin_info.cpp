#include "sim/server/plugin_info.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "sim/server/module_files.h"

namespace simserver {

PluginInfo ReadPluginInfo(const std::filesystem::path& file) {
  PluginInfo info;
  const FileContents contents = ReadFileContents(file, Links::kFollow);
  if (contents.problem == FileProblem::kMissing) {
    return info;
  }
  if (contents.problem != FileProblem::kNone) {
    throw std::runtime_error(DisplayPath(file) + " " + DescribeProblem(contents));
  }
  try {
    const nlohmann::json json = nlohmann::json::parse(contents.bytes);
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
