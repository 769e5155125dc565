// The few operating-system services the tests need, one implementation per
// platform (platform_posix.cpp, platform_windows.cpp), so test files stay
// free of mkdtemp and environment calls. Modules are opened by the simulated
// server's loader (built_plugin.h).
//
// Usage:
//   std::filesystem::path dir = testsupport::MakeTempDirectory("config_loader");
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace testsupport {

// A new, empty directory under the system's temporary folder whose name
// starts with `prefix`. Throws std::runtime_error when it cannot be made.
std::filesystem::path MakeTempDirectory(const std::string& prefix);

// Sets the process's time zone from a POSIX-style TZ value ("BWK-05:45" is
// 5 h 45 min east of UTC) for the C library's local time.
void SetTimeZone(const char* tz);

// `when` in the C library's local time.
std::tm LocalTime(std::time_t when);

// `when` in local time, written as strftime writes `format`.
inline std::string LocalTimeText(std::time_t when, const char* format) {
  const std::tm local = LocalTime(when);
  char text[64] = {};
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// The test executable's own file.
std::filesystem::path ThisExecutablePath();

}  // namespace testsupport
