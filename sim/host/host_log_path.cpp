#include <fstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include <Logger/spdlog/details/os.h>
#include <Logger/spdlog/sinks/file_sinks.h>

#include "sim/host/host_log.h"
#include "sim/host/long_path.h"

namespace sim {
namespace {

std::filesystem::path FromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace

std::string StaticLogPath(const std::filesystem::path& configFile) {
  std::ifstream file(LongPathForm(configFile), std::ios::binary);
  if (!file.is_open()) {
    return "";
  }
  const std::u8string name = configFile.u8string();
  const std::string shown(name.begin(), name.end());
  try {
    const nlohmann::json config = nlohmann::json::parse(file);
    if (!config.is_object() || !config.contains("settings")) {
      return "";
    }
    const nlohmann::json& settings = config.at("settings");
    if (!settings.is_object()) {
      throw std::runtime_error("\"settings\" is not an object");
    }
    return settings.value("StaticLogPath", std::string());
  } catch (const std::exception& error) {
    throw std::runtime_error(shown + ": " + error.what());
  }
}

std::string HostLogFilePath(const std::string& serverDir) {
  const std::string configured = StaticLogPath(FromUtf8(serverDir) / "config.json");
  if (!configured.empty()) {
    const std::u8string path = (FromUtf8(serverDir) / FromUtf8(configured)).u8string();
    return std::string(path.begin(), path.end());
  }
  // The name the host's own daily name calculator makes, pid and start time
  // in it: each run of a server keeps its own file.
  return spdlog::sinks::default_daily_file_name_calculator::calc_filename(
      serverDir + "/logs/ArkApi_" + std::to_string(spdlog::details::os::pid()) + ".log");
}

}  // namespace sim
