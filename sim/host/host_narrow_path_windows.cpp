// GetModuleFileNameA's conversion: each character the ANSI code page has
// becomes its bytes there, every other one the code page's "?" (no
// best-fit look-alikes).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "sim/host/host_narrow_path.h"

namespace sim {

std::string HostNarrowPath(const std::string& utf8Path) {
  if (utf8Path.empty() || ::GetACP() == CP_UTF8) {
    return utf8Path;
  }
  const int units = ::MultiByteToWideChar(CP_UTF8, 0, utf8Path.data(), static_cast<int>(utf8Path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8Path.data(), static_cast<int>(utf8Path.size()), wide.data(), units);
  const int bytes = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), units, nullptr, 0, "?", nullptr);
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), units, narrow.data(), bytes, "?", nullptr);
  return narrow;
}

}  // namespace sim
