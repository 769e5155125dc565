#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "config/regular_file.h"

namespace BrackwaterKit {
namespace {

// About one second in all for a file another program holds open.
constexpr int kInUseAttempts = 10;
constexpr DWORD kInUseWaitMilliseconds = 100;

class Handle {
 public:
  explicit Handle(HANDLE handle) noexcept : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) {
      ::CloseHandle(handle_);
    }
  }
  HANDLE get() const noexcept { return handle_; }

 private:
  HANDLE handle_;
};

bool IsRegularDiskFile(HANDLE file) {
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  return ::GetFileInformationByHandle(file, &information) != 0 &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// CreateFileW refuses a path of MAX_PATH units or more unless it is absolute
// and carries the \\?\ prefix, which also turns off the parsing of "/" and
// "..": so a long path is made absolute and normal first (the server
// directory is followed by "/ArkApi/...").
std::filesystem::path OpenableForm(const std::filesystem::path& path) {
  if (path.native().starts_with(L"\\\\?\\")) {
    return path;
  }
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error).lexically_normal();
  const std::wstring& text = absolute.native();
  if (error || text.size() < MAX_PATH) {
    return path;
  }
  // \\server\share\x becomes \\?\UNC\server\share\x.
  return text.starts_with(L"\\\\") ? std::filesystem::path(L"\\\\?\\UNC\\" + text.substr(2))
                                   : std::filesystem::path(L"\\\\?\\" + text);
}

}  // namespace

RegularFile ReadRegularFile(const std::string& path, std::size_t maxBytes) {
  RegularFile result;
  // Through a path made from UTF-8: a narrow name would go through the ANSI
  // code page and miss a server directory such as C:\Servers\Jörg\.
  const std::filesystem::path widePath = OpenableForm(std::u8string(path.begin(), path.end()));
  HANDLE opened = INVALID_HANDLE_VALUE;
  for (int attempt = 0;; ++attempt) {
    opened = ::CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened != INVALID_HANDLE_VALUE) {
      break;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) {
      return result;
    }
    // An editor saving or a backup tool copying lets go within moments.
    if (attempt == kInUseAttempts - 1) {
      result.status = RegularFile::Status::kInUse;
      return result;
    }
    ::Sleep(kInUseWaitMilliseconds);
  }
  const Handle file(opened);
  if (!IsRegularDiskFile(file.get())) {
    return result;
  }
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(file.get(), &size) == 0) {
    return result;
  }
  if (static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
    result.status = RegularFile::Status::kTooLarge;
    return result;
  }
  char buffer[16384];
  for (;;) {
    DWORD count = 0;
    if (::ReadFile(file.get(), buffer, static_cast<DWORD>(sizeof buffer), &count, nullptr) == 0) {
      result.bytes.clear();
      return result;
    }
    if (count == 0) {
      result.status = RegularFile::Status::kRead;
      return result;
    }
    if (result.bytes.size() + count > maxBytes) {
      result.status = RegularFile::Status::kTooLarge;
      result.bytes.clear();
      return result;
    }
    result.bytes.append(buffer, count);
  }
}

}  // namespace BrackwaterKit
