// Reading a file that must be a regular one, decided on the opened file
// itself: the kind is checked on the descriptor (handle) the read then uses,
// so nothing can swap the file between the check and the read. The open
// never blocks, so a FIFO, a device or a directory is refused, not waited on.
// One implementation per platform (regular_file_posix.cpp,
// regular_file_windows.cpp).
//
// Usage:
//   if (std::optional<std::string> bytes = ReadRegularFile(path)) { parse(*bytes); }
#pragma once

#include <optional>
#include <string>

namespace BrackwaterKit {

// Every byte of the regular file at `path` (UTF-8; symbolic links followed).
// None when it does not exist or cannot be opened, is anything but a regular
// file, or a read fails part way: a read error is never taken for the end of
// the file. Never throws but std::bad_alloc.
std::optional<std::string> ReadRegularFile(const std::string& path);

}  // namespace BrackwaterKit
