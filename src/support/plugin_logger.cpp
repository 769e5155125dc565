#include "support/plugin_logger.h"

#include <vector>

#include <Logger/Logger.h>

#if defined(SPDLOG_VER_MAJOR)
#  include "support/formatting_sink.h"
#endif

namespace BrackwaterKit {

std::shared_ptr<spdlog::logger>& GlobalPluginLogger() {
  static std::shared_ptr<spdlog::logger> logger;
  return logger;
}

// Not registered with spdlog by name: the registry may be the host's.
std::shared_ptr<spdlog::logger> CreatePluginLogger() {
  auto& sinks = GetLogSinks();
#if defined(SPDLOG_VER_MAJOR)
  // A pattern belongs to the logger, as in the host's spdlog 0.16.2: our own
  // sink formats, the shared sinks only write.
  auto logger = std::make_shared<spdlog::logger>(
      "BrackwaterKit", std::make_shared<FormattingSink>(std::vector<spdlog::sink_ptr>(sinks.begin(), sinks.end())));
#else
  auto logger = std::make_shared<spdlog::logger>("BrackwaterKit", sinks.begin(), sinks.end());
#endif
  logger->set_pattern("%D %R [%n][%l] %v", spdlog::pattern_time_type::local);
  logger->flush_on(spdlog::level::info);
  return logger;
}

}  // namespace BrackwaterKit
