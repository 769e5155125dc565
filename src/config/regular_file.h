// Reading a file that must be a regular one, decided on the opened file
// itself: the kind is checked on the descriptor (handle) the read then uses,
// so nothing can swap the file between the check and the read. The open
// never blocks, so a FIFO, a device or a directory is refused, not waited on.
// A file larger than the caller allows is refused by its size before a byte
// is read, and a read stops as soon as it has more than that (a file that
// grows meanwhile). On Windows a file another program holds open without
// sharing (an editor, a backup tool) is waited for up to about a second, then
// reported as in use. One implementation per platform (regular_file_posix.cpp,
// regular_file_windows.cpp).
//
// Usage:
//   RegularFile file = ReadRegularFile(path, 1024 * 1024);
//   if (file.status == RegularFile::Status::kRead) { parse(file.bytes); }
#pragma once

#include <cstddef>
#include <string>

namespace BrackwaterKit {

struct RegularFile {
  enum class Status {
    kRead,        // `bytes` holds every byte of the file
    kUnreadable,  // missing, cannot be opened, not a regular file, or a read failed part way
    kTooLarge,    // more than the bytes allowed
    kInUse,       // another program holds it open without sharing it (Windows), still after the wait
  };
  Status status = Status::kUnreadable;
  std::string bytes;
};

// The regular file at `path` (UTF-8; symbolic links followed), read only when
// it holds at most `maxBytes` bytes. A read error is never taken for the end
// of the file. Never throws but std::bad_alloc.
RegularFile ReadRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace BrackwaterKit
