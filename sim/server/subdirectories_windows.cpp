// Listed with FindFirstFileExW on the \\?\ form of the path, which reaches
// a directory of any length.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <system_error>

#include "sim/host/long_path.h"
#include "sim/server/subdirectories.h"

namespace simserver {
namespace {

// Owns a search handle and closes it when destroyed, also while ThrowCannotList unwinds; a failed
// search's INVALID_HANDLE_VALUE is never closed.
class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  ~FindHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) {
      ::FindClose(handle_);
    }
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// The path's UTF-8 bytes go into the text, and the Windows code becomes a system_category error.
[[noreturn]] void ThrowCannotList(const std::filesystem::path& directory, DWORD code) {
  const std::u8string text = directory.u8string();
  throw std::system_error(static_cast<int>(code), std::system_category(),
                          "Cannot list " + std::string(text.begin(), text.end()));
}

}  // namespace

std::vector<std::filesystem::path> SubdirectoryNames(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> names;
  const std::filesystem::path reachable = sim::LongPathForm(directory);
  const std::filesystem::path pattern = reachable / "*";
  WIN32_FIND_DATAW found{};
  const FindHandle search(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchLimitToDirectories,
                                             nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (search.get() == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
      ThrowCannotList(directory, code);
    }
    // "Not found" also comes for a file where the directory should be.
    const DWORD attributes = ::GetFileAttributesW(reachable.c_str());
    // Nothing at the path at all gives an empty list, as the POSIX version does for a missing
    // directory; a file there throws with ERROR_DIRECTORY.
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      return names;
    }
    ThrowCannotList(directory, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? code : ERROR_DIRECTORY);
  }
  do {
    const std::wstring name = found.cFileName;
    // FindExSearchLimitToDirectories is only a hint: files may come too.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && name != L"." && name != L"..") {
      names.emplace_back(name);
    }
  } while (::FindNextFileW(search.get(), &found) != 0);
  // The loop ends when FindNextFileW fails: ERROR_NO_MORE_FILES is the normal end, and any other
  // code throws, dropping the names gathered so far.
  if (const DWORD code = ::GetLastError(); code != ERROR_NO_MORE_FILES) {
    ThrowCannotList(directory, code);
  }
  return names;
}

}  // namespace simserver
