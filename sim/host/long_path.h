// A path the file system accepts at any length. Windows refuses paths of
// MAX_PATH (260 units) and more, and directories from 248, unless they are
// absolute and carry the \\?\ prefix (which also turns off the parsing of
// "." and "/"); elsewhere every path is accepted as it is.
//
// Usage:
//   std::filesystem::create_directories(sim::LongPathForm(dir));
#pragma once

#include <filesystem>

namespace sim {

#ifdef _WIN32
// Whether `path` is in the \\?\ form already. std::filesystem does not know
// the form: is_absolute() says no, and absolute() mangles it.
inline bool IsLongPathForm(const std::filesystem::path& path) {
  return path.native().starts_with(L"\\\\?\\");
}
#endif

inline std::filesystem::path LongPathForm(const std::filesystem::path& path) {
#ifdef _WIN32
  constexpr std::size_t kShortDirectoryUnits = 248;
  if (IsLongPathForm(path)) {
    return path;
  }
  std::filesystem::path absolute = std::filesystem::absolute(path).lexically_normal();
  const std::wstring& text = absolute.native();
  if (text.size() < kShortDirectoryUnits) {
    return path;
  }
  // \\server\share\x becomes \\?\UNC\server\share\x.
  return text.starts_with(L"\\\\") ? std::filesystem::path(L"\\\\?\\UNC\\" + text.substr(2))
                                   : std::filesystem::path(L"\\\\?\\" + text);
#else
  return path;
#endif
}

}  // namespace sim
