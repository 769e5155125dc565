// The host's own log as the real host keeps it: its logger's name and
// pattern, and its file, rotated by size, named as the host names it.
//
// The file is settings.StaticLogPath of the host's own config.json (at the
// top of the server directory, read by the server) when that names one, else
// <server dir>/logs/ArkApi_<pid>_<YYYY-MM-DD>_<hh-mm>.log, the date and time
// of the start. It holds at most kHostLogFileSize bytes; the kHostLogFiles
// before it are kept beside it as <name>.1.log (the newest) to <name>.5.log.
//
// Usage:
//   auto sink = std::make_shared<sim::FileLogSink>(sim::HostLogFilePath(serverDir, staticLogPath),
//                                                  sim::kHostLogFileSize, sim::kHostLogFiles);
#pragma once

#include <cstddef>
#include <string>

namespace sim {

inline constexpr const char* kHostLoggerName = "AsaApi";
inline constexpr const char* kHostLogPattern = "%D %R [%n][%l] %v";
inline constexpr std::size_t kHostLogFileSize = 1024 * 1024;
inline constexpr std::size_t kHostLogFiles = 5;

// The host's log file for the server directory `serverDir` (UTF-8, as
// AsaApi::Tools::GetCurrentDir gives it): `staticLogPath` (UTF-8, the host
// config.json's settings.StaticLogPath) when it is not empty, taken from the
// server directory when relative; else the host's own name under logs/.
std::string HostLogFilePath(const std::string& serverDir, const std::string& staticLogPath);

}  // namespace sim
