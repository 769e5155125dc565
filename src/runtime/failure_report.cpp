#include "runtime/failure_report.h"

#include <cstdint>

#include "runtime/runtime_counters.h"
#include "support/plugin_logger.h"

namespace BrackwaterKit {

void ReportFailure(std::string_view message) noexcept {
  const std::uint64_t number = GlobalRuntimeCounters().failures.fetch_add(1) + 1;
  if (number != 1 && number % 100 != 0) {
    return;
  }
  try {
    if (const auto& logger = GlobalPluginLogger()) {
      logger->error("Verirez urazaruration failure #{}: {}", number, message);
    }
  } catch (...) {
    // Reporting must never add a failure of its own.
  }
}

}  // namespace BrackwaterKit
