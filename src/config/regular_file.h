// Reading a file that must be a regular one, decided on the opened file
// itself: the kind is checked on the descriptor (handle) the read then uses,
// so nothing can swap the file between the check and the read. The open
// never blocks, so a FIFO, a device or a directory is refused, not waited on.
// On Windows a file another program holds open without sharing (an editor,
// a backup tool) is waited for up to about a second, then reported as in
// use. One implementation per platform (regular_file_posix.cpp,
// regular_file_windows.cpp).
//
// Usage:
//   const RegularFileRead read = ReadRegularFile(path);
//   if (read.bytes) { parse(*read.bytes); } else if (read.inUse) { ... }
#pragma once

#include <optional>
#include <string>

namespace BrackwaterKit {

struct RegularFileRead {
  // Every byte of the file; none when it does not exist or cannot be
  // opened, is anything but a regular file, or a read fails part way (a
  // read error is never taken for the end of the file).
  std::optional<std::string> bytes;
  // Set when the file could not be opened only because another program
  // holds it open without sharing it (Windows), still after the wait.
  bool inUse = false;
};

// The regular file at `path` (UTF-8; symbolic links followed). Never throws
// but std::bad_alloc.
RegularFileRead ReadRegularFile(const std::string& path);

}  // namespace BrackwaterKit
