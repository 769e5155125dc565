// The plugin's one logger, "BrackwaterKit", on the host's shared sinks.
//
// Plugin_Init fills the handle before any hook or command exists; nothing
// empties it before the process ends. It is empty before the first start,
// so every user checks it before logging.
#pragma once

#include <memory>
#include <utility>

#include <Logger/Logger.h>

// spdlog 1.x has version.h with its version numbers; the host's bundled
// 0.16.2 has neither. SPDLOG_VER_MAJOR decides below and in the .cpp.
#if __has_include(<spdlog/version.h>)
#  include <spdlog/version.h>
#endif

namespace BrackwaterKit {

// The shared handle, held in a function-local static.
std::shared_ptr<spdlog::logger>& GlobalPluginLogger();

// A logger named "BrackwaterKit" over the host's sinks in the host's order,
// pattern "%D %R [%n][%l] %v" in local time, flushed at every info line.
std::shared_ptr<spdlog::logger> CreatePluginLogger();

// A log line's pattern: spdlog 1.x checks it against the arguments when it
// compiles; the host's bundled spdlog 0.16.2 takes it as text.
#if defined(SPDLOG_VER_MAJOR)
template <typename... Args>
using LogPattern = spdlog::format_string_t<Args...>;
#else
template <typename... Args>
using LogPattern = const char*;
#endif

// Logs through GlobalPluginLogger() when it exists and swallows whatever logging
// throws, for paths that must not fail because the log could not be written.
// The text always travels as an argument, never as the pattern.
template <typename... Args>
void LogQuietly(spdlog::level::level_enum level, LogPattern<Args...> pattern, Args&&... args) noexcept {
  try {
    if (const auto& logger = GlobalPluginLogger()) {
      logger->log(level, pattern, std::forward<Args>(args)...);
    }
  } catch (...) {
  }
}

}  // namespace BrackwaterKit
