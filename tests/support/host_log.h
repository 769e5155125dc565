// The simulated server's host log as a test reads it: the files under
// <server dir>/logs, each run's current file and those rotated out of it,
// oldest first.
//
// Usage:
//   for (const std::string& line : testsupport::HostLogLines(directory.Root())) { ... }
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/platform.h"

namespace testsupport {

// The stamp a host log file's name carries for a run started at `when`:
// local "YYYY-MM-DD_HH-MM".
inline std::string HostLogStartStamp(std::time_t when) {
  return LocalTimeText(when, "%Y-%m-%d_%H-%M");
}

// Every line of the host's log files, without line ends; none when there is
// no file.
std::vector<std::string> HostLogLines(const std::filesystem::path& serverDir);

// The same lines as one text, each followed by "\n".
std::string HostLogText(const std::filesystem::path& serverDir);

}  // namespace testsupport
