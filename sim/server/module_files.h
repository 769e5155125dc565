// The file operations the plugin manager's module handling rests on, done
// so that nothing another program puts in a plugin folder can block the
// server, redirect it, or leave a module half written:
//   - reading a file that must be a regular one, decided on the opened file
//     itself, without ever blocking (a FIFO or a device is refused, not
//     waited on), and if asked without following a symbolic link; on
//     Windows without letting anyone write it meanwhile, so a file another
//     program is still writing is reported as in use; no larger than the
//     caller will hold in memory (a sparse file of 64 GiB costs nothing on
//     disk);
//   - writing a new file that must not exist yet, flushed to the disk and
//     read back before it counts as written;
//   - replacing one file by another in one step.
// One implementation per platform (module_files_posix.cpp,
// module_files_windows.cpp).
//
// Usage:
//   const FileContents update = ReadFileContents(path, Links::kRefuse);
//   if (update.problem == FileProblem::kNone) { WriteNewFile(temporary, update.bytes); PutFileInPlace(temporary,
//   module);
//   }
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace simserver {

// What tells whether a file is the same file with the same content as at
// an earlier look: its identity, its size and its times.
struct FileState {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  std::int64_t changed = 0;
  bool operator==(const FileState&) const = default;
};

enum class FileProblem {
  kNone,
  kMissing,
  kSymbolicLink,  // asked not to follow one, and the path is one
  kNotRegular,    // a directory, FIFO, device, socket
  kInUse,         // Windows: another program has it open for writing
  kUnreadable,    // cannot be opened or read (the reason says why)
  kTooLarge,      // larger than the caller reads (the reason says how large it may be)
};

struct FileContents {
  FileProblem problem = FileProblem::kNone;
  std::string reason;  // the system's own words for kUnreadable; the cap for kTooLarge
  FileState state;     // valid once the file was opened
  std::string bytes;   // every byte, when asked for and kNone
};

enum class Links { kFollow, kRefuse };

// No cap on a file's size: for files the server itself wrote or will load.
inline constexpr std::uint64_t kAnySize = UINT64_MAX;

// Opens `path` without blocking and, when it is a regular file, reads its
// state and (withBytes) every byte. A file larger than `maxBytes` is
// kTooLarge: decided by its size before a byte is read, and held to while
// reading, for a file that grows meanwhile or whose size says less than it
// holds. Never throws but std::bad_alloc.
FileContents ReadFileContents(const std::filesystem::path& path, Links links, bool withBytes = true,
                              std::uint64_t maxBytes = kAnySize);

// An operator's words for a problem other than kNone: "does not exist", "is
// a symbolic link", "is not a regular file", "is in use by another program",
// "cannot be read: <reason>", "is larger than 1048576 bytes (1 MiB)".
std::string DescribeProblem(const FileContents& file);

// What ReadFileContents gives on every platform for a file past its cap.
FileContents FileTooLarge(std::uint64_t maxBytes);

// Creates `path`, which must not exist (a link there is never followed),
// writes `bytes`, flushes them to the disk, and reads the file back to
// compare. Throws std::runtime_error naming `path` and the reason (a full
// disk, a short write, a copy that reads back different); the file is then
// removed again.
void WriteNewFile(const std::filesystem::path& path, std::string_view bytes);

// What WriteNewFile does on every platform when a step fails, and its last
// step: FailWrite removes `path` and throws std::runtime_error "cannot write
// <path>: <reason>"; CheckWrittenFile reads the written file back and fails
// the write unless it holds exactly `bytes`.
[[noreturn]] void FailWrite(const std::filesystem::path& path, const std::string& reason);
void CheckWrittenFile(const std::filesystem::path& path, std::string_view bytes);

// Puts `from` in the place of `to` (same folder) in one step: anyone
// looking finds either the old file or the new one. Throws
// std::runtime_error naming both and the reason.
void PutFileInPlace(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes the file `path` (a link itself, never what it points to). Returns
// an empty text, or the reason it could not be removed; a file that is not
// there counts as removed.
std::string RemoveFile(const std::filesystem::path& path);

// A path as an operator reads it: UTF-8, one kind of separator (the
// platform's), without the \\?\ prefix of a long Windows path.
std::string DisplayPath(const std::filesystem::path& path);

}  // namespace simserver
