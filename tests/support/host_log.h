// The simulated server's host log as a test reads it: the files under
// <server dir>/logs, each run's current file and those rotated out of it,
// oldest first.
//
// Usage:
//   for (const std::string& line : testsupport::HostLogLines(directory.Root())) { ... }
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Every line of the host's log files, without line ends; none when there is
// no file.
std::vector<std::string> HostLogLines(const std::filesystem::path& serverDir);

// The same lines as one text, each followed by "\n".
std::string HostLogText(const std::filesystem::path& serverDir);

}  // namespace testsupport
