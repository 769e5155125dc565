// The single path by which a failed apply or identification is counted and
// logged. Logging is rate-limited to the 1st and every 100th failure so a
// systematic fault on a busy server cannot flood the log; the status report
// always shows the full count.
#pragma once

#include <string_view>

namespace BrackwaterKit {

// Counts one failure and logs it at error level when it is the 1st or a
// multiple of 100. Never throws.
void ReportFailure(std::string_view message) noexcept;

}  // namespace BrackwaterKit
