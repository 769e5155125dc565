/*
 * Provides the Windows versions of the platform services: a random-named temp directory, the TZ
 * variable for the CRT's local time, localtime_s, and the module path of the running executable.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <random>
#include <stdexcept>

#include "tests/support/platform.h"

namespace testsupport {

std::filesystem::path MakeTempDirectory(const std::string& prefix) {
  std::random_device seed;
  // Mixing the process id into the seed keeps processes started together apart, even if
  // random_device were deterministic.
  std::mt19937_64 random(seed() ^ static_cast<std::uint64_t>(::GetCurrentProcessId()));
  // Up to 100 names are tried before giving up with an exception.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate =
        std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random() % 1000000000));
    // CreateDirectoryW fails when the name exists: no two tests share one.
    if (::CreateDirectoryW(candidate.c_str(), nullptr) != 0) {
      return candidate;
    }
  }
  throw std::runtime_error("could not create a temporary directory for " + prefix);
}

void SetTimeZone(const char* tz) {
  if (_putenv_s("TZ", tz) != 0) {
    throw std::runtime_error("_putenv_s TZ failed");
  }
  _tzset();
}

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  localtime_s(&local, &when);
  return local;
}

std::filesystem::path ThisExecutablePath() {
  // 32,768 wide characters is the longest path Windows allows, so the full name fits.
  wchar_t buffer[32768] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
  // Only `length` characters are taken, so the zero padding of the buffer is not part of the path.
  return std::filesystem::path(std::wstring(buffer, length));
}

}  // namespace testsupport
