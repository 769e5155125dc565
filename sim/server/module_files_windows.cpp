// Files through their wide paths (any name, any length in the \\?\ form).
// Reads share the file for reading only, so no one may write it while it is
// read, and a file another program still has open for writing (a copy under
// way) fails with a sharing violation: "in use".
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdexcept>

#include "sim/host/long_path.h"
#include "sim/server/file_handle_windows.h"
#include "sim/server/module_files.h"
#include "sim/server/system_message_windows.h"

namespace simserver {
namespace {

std::filesystem::path Openable(const std::filesystem::path& path) {
  std::filesystem::path form = sim::LongPathForm(path);
  return sim::IsLongPathForm(form) ? form : std::filesystem::absolute(form);
}

std::int64_t Ticks(LARGE_INTEGER time) {
  // FILE_BASIC_INFO times are counts of 100-nanosecond intervals, kept raw here.
  return time.QuadPart;
}

// A reason is filled in only for a non-zero error; SystemMessage also receives the display path.
FileContents Problem(FileProblem problem, DWORD error = 0, const std::filesystem::path& path = {}) {
  FileContents contents;
  contents.problem = problem;
  if (error != 0) {
    contents.reason = SystemMessage(error, DisplayPath(path));
  }
  return contents;
}

}  // namespace

FileContents ReadFileContents(const std::filesystem::path& path, Links links, bool withBytes, std::uint64_t maxBytes) {
  // FILE_FLAG_BACKUP_SEMANTICS opens a directory too, so that it is told
  // apart from a missing file; FILE_FLAG_OPEN_REPARSE_POINT opens a link
  // itself rather than what it points to.
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (links == Links::kRefuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  const FileHandle file(
      ::CreateFileW(Openable(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, flags, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // A name no file can have (a "?" where the ANSI code page lacked a
    // character) is missing, as std::filesystem::exists, which the host
    // asks, counts it.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
        error == ERROR_BAD_NETPATH) {
      return Problem(FileProblem::kMissing);
    }
    // A lock violation is reported as in use as well, like a sharing violation.
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
      return Problem(FileProblem::kInUse);
    }
    return Problem(FileProblem::kUnreadable, error, path);
  }
  BY_HANDLE_FILE_INFORMATION information{};
  FILE_BASIC_INFO times{};
  // Identity, size and attributes come from the first call; the change time comes from
  // FILE_BASIC_INFO, which BY_HANDLE_FILE_INFORMATION lacks.
  if (::GetFileInformationByHandle(file.get(), &information) == 0 ||
      ::GetFileInformationByHandleEx(file.get(), FileBasicInfo, &times, sizeof times) == 0) {
    return Problem(FileProblem::kUnreadable, ::GetLastError(), path);
  }
  // This runs only when links are refused. The handle was then opened on the reparse point itself,
  // so the attribute is the link's own.
  if (links == Links::kRefuse && (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return Problem(FileProblem::kSymbolicLink);
  }
  // GetFileType refuses pipes and character devices, which have no directory attribute.
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || ::GetFileType(file.get()) != FILE_TYPE_DISK) {
    return Problem(FileProblem::kNotRegular);
  }
  FileContents contents;
  // For example, a high part of 1 and a low part of 5 give 4294967301.
  const std::uint64_t size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
  contents.state = FileState{information.dwVolumeSerialNumber,
                             (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow, size,
                             Ticks(times.LastWriteTime), Ticks(times.ChangeTime)};
  if (size > maxBytes) {
    return FileTooLarge(maxBytes);
  }
  if (!withBytes) {
    return contents;
  }
  contents.bytes.reserve(static_cast<std::size_t>(size));
  char buffer[65536];
  for (;;) {
    DWORD count = 0;
    // ReadFile reports a count of zero at end of file, which ends the loop with the contents.
    if (::ReadFile(file.get(), buffer, static_cast<DWORD>(sizeof buffer), &count, nullptr) == 0) {
      return Problem(FileProblem::kUnreadable, ::GetLastError(), path);
    }
    if (count == 0) {
      return contents;
    }
    contents.bytes.append(buffer, count);
    if (contents.bytes.size() > maxBytes) {
      return FileTooLarge(maxBytes);
    }
  }
}

void WriteNewFile(const std::filesystem::path& path, std::string_view bytes) {
  // CREATE_NEW fails when anything already exists at `path`. Share mode 0 keeps others from
  // opening the file while it is written. FILE_FLAG_OPEN_REPARSE_POINT keeps a link from being
  // followed.
  FileHandle file(::CreateFileW(Openable(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    throw std::runtime_error("cannot create " + DisplayPath(path) + ": " + SystemMessage(error, DisplayPath(path)));
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    // Chunks of at most 1 MiB keep each length within a DWORD; for example, 3.5 MiB goes out as 1,
    // 1, 1 and 0.5 MiB.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1U << 20));
    DWORD count = 0;
    if (::WriteFile(file.get(), bytes.data() + written, chunk, &count, nullptr) == 0) {
      FailWrite(path, SystemMessage(::GetLastError(), DisplayPath(path)));
    }
    if (count == 0) {
      FailWrite(path, "the disk took no more bytes");
    }
    written += count;
  }
  if (::FlushFileBuffers(file.get()) == 0) {
    FailWrite(path, SystemMessage(::GetLastError(), DisplayPath(path)));
  }
  if (!file.Close()) {
    FailWrite(path, SystemMessage(::GetLastError(), DisplayPath(path)));
  }
  CheckWrittenFile(path, bytes);
}

void PutFileInPlace(const std::filesystem::path& from, const std::filesystem::path& to) {
  // MOVEFILE_REPLACE_EXISTING overwrites `to`, and MOVEFILE_WRITE_THROUGH returns only once the
  // move has reached the disk, which stands in for the folder fsync on POSIX.
  if (::MoveFileExW(Openable(from).c_str(), Openable(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ==
      0) {
    const DWORD error = ::GetLastError();
    throw std::runtime_error("cannot put " + DisplayPath(from) + " in place of " + DisplayPath(to) + ": " +
                             SystemMessage(error, DisplayPath(to)));
  }
}

std::string RemoveFile(const std::filesystem::path& path) {
  if (::DeleteFileW(Openable(path).c_str()) == 0) {
    const DWORD error = ::GetLastError();
    // A missing file or folder counts as already removed.
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
      return SystemMessage(error, DisplayPath(path));
    }
  }
  return {};
}

std::string DisplayPath(const std::filesystem::path& path) {
  // make_preferred turns every forward slash into a backslash.
  std::wstring text = std::filesystem::path(path).make_preferred().native();
  // For example, \\?\UNC\server\share\f becomes \\server\share\f, and \\?\C:\x becomes C:\x; the
  // "\\?\UNC\" prefix is 8 characters.
  if (text.starts_with(L"\\\\?\\UNC\\")) {
    text = L"\\\\" + text.substr(8);
  } else if (text.starts_with(L"\\\\?\\")) {
    text = text.substr(4);
  }
  // The wide text is converted to UTF-8 through u8string, and its bytes are then copied into a
  // plain std::string.
  const std::u8string utf8 = std::filesystem::path(text).u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace simserver
