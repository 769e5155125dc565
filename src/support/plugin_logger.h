// The plugin's one logger, "BrackwaterKit", on the host's shared sinks.
//
// Plugin_Init fills the handle before any hook or command exists; nothing
// empties it before the process ends. It is empty before the first start,
// so every user checks it before logging.
#pragma once

#include <memory>

#include <Logger/Logger.h>

namespace BrackwaterKit {

// The shared handle, held in a function-local static.
std::shared_ptr<spdlog::logger>& GlobalPluginLogger();

// A logger named "BrackwaterKit" over the host's sinks in the host's order,
// pattern "%D %R [%n][%l] %v" in local time, flushed at every info line. The
// host's spdlog formats each line in the logger, so the pattern stays with
// this logger and the shared sinks only write.
std::shared_ptr<spdlog::logger> CreatePluginLogger();

// Logs through GlobalPluginLogger() when it exists and swallows whatever logging
// throws, for paths that must not fail because the log could not be written.
// The text always travels as an argument, never as the pattern.
template <typename... Args>
void LogQuietly(spdlog::level::level_enum level, const char* pattern, const Args&... args) noexcept {
  try {
    if (const auto& logger = GlobalPluginLogger()) {
      logger->log(level, pattern, args...);
    }
  } catch (...) {
  }
}

}  // namespace BrackwaterKit
