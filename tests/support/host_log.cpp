/*
 * Gathers every file under <server dir>/logs and returns their lines in one list, ordered by each
 * file's last write time and, on a tie, by rotation number. Line ends, including a trailing '\r',
 * are stripped. HostLogText joins the same lines back into one string.
 */
#include "tests/support/host_log.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <tuple>

namespace testsupport {
namespace {

// A rotated file's number (name.3.log: 3), 0 for a current file: the higher,
// the older among files written at the same moment.
int RotationIndex(const std::filesystem::path& file) {
  // The match covers the whole file name, so "server.3.log" gives 3, while "server.log" and
  // "server.3.log.bak" give 0.
  static const std::regex rotated(R"(.*\.(\d+)\.log)");
  std::smatch match;
  const std::string name = file.filename().string();
  return std::regex_match(name, match, rotated) ? std::stoi(match[1].str()) : 0;
}

}  // namespace

std::vector<std::string> HostLogLines(const std::filesystem::path& serverDir) {
  std::vector<std::tuple<std::filesystem::file_time_type, int, std::filesystem::path>> files;
  std::error_code missing;
  // With the error_code overload, a missing logs folder yields no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(serverDir / "logs", missing)) {
    // The index is negated so that, at equal write times, higher numbers sort first: a.2.log (-2),
    // then a.1.log (-1), then a.log (0).
    files.emplace_back(entry.last_write_time(), -RotationIndex(entry.path()), entry.path());
  }
  // Tuples sort by time first, then by the negated index, and lastly by path.
  std::sort(files.begin(), files.end());
  std::vector<std::string> lines;
  for (const auto& file : files) {
    std::ifstream in(std::get<2>(file), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      lines.push_back(line);
    }
  }
  return lines;
}

std::string HostLogText(const std::filesystem::path& serverDir) {
  std::string text;
  for (const std::string& line : HostLogLines(serverDir)) {
    text += line + "\n";
  }
  return text;
}

}  // namespace testsupport
