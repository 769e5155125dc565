#include <filesystem>
#include <string>

#include <Logger/spdlog/details/os.h>
#include <Logger/spdlog/sinks/file_sinks.h>

#include "sim/host/host_log.h"

namespace sim {
namespace {

std::filesystem::path FromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace

std::string HostLogFilePath(const std::string& serverDir, const std::string& staticLogPath) {
  if (!staticLogPath.empty()) {
    const std::u8string path = (FromUtf8(serverDir) / FromUtf8(staticLogPath)).u8string();
    return std::string(path.begin(), path.end());
  }
  // The name the host's own daily name calculator makes, pid and start time
  // in it: each run of a server keeps its own file.
  return spdlog::sinks::default_daily_file_name_calculator::calc_filename(
      serverDir + "/logs/ArkApi_" + std::to_string(spdlog::details::os::pid()) + ".log");
}

}  // namespace sim
