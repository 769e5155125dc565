/*
 * Provides the POSIX versions of the platform services: a fresh temp directory from mkdtemp, the
 * TZ variable for local time, a thread-safe local-time conversion, and the running executable's
 * path.
 */
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "tests/support/platform.h"

namespace testsupport {

std::filesystem::path MakeTempDirectory(const std::string& prefix) {
  // mkdtemp overwrites the six X characters in place, so on success `pattern` is the created
  // directory's path.
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("could not create a temporary directory " + pattern);
  }
  return pattern;
}

void SetTimeZone(const char* tz) {
  if (setenv("TZ", tz, 1) != 0) {
    throw std::runtime_error("setenv TZ failed");
  }
  // tzset makes the C library reread TZ, so later LocalTime calls use the new zone.
  tzset();
}

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

std::filesystem::path ThisExecutablePath() {
  // /proc/self/exe is a symlink, and canonical resolves it to the real file.
  return std::filesystem::canonical("/proc/self/exe");
}

}  // namespace testsupport
