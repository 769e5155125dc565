#include "support/plugin_logger.h"

#include <Logger/Logger.h>

namespace BrackwaterKit {

std::shared_ptr<spdlog::logger>& GlobalPluginLogger() {
  static std::shared_ptr<spdlog::logger> logger;
  return logger;
}

// Not registered with spdlog by name: the registry may be the host's.
std::shared_ptr<spdlog::logger> CreatePluginLogger() {
  auto& sinks = GetLogSinks();
  auto logger = std::make_shared<spdlog::logger>("BrackwaterKit", sinks.begin(), sinks.end());
  logger->set_pattern("%D %R [%n][%l] %v", spdlog::pattern_time_type::local);
  logger->flush_on(spdlog::level::info);
  return logger;
}

}  // namespace BrackwaterKit
