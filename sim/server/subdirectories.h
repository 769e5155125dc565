// The folders directly inside a directory, by name. Not through
// std::filesystem::directory_iterator on Windows: the MinGW runtime under it
// makes the directory's path absolute in a MAX_PATH buffer and, for a longer
// one, lists the current directory instead without an error. One
// implementation per platform (subdirectories_posix.cpp,
// subdirectories_windows.cpp).
//
// Usage:
//   for (const auto& name : SubdirectoryNames(serverDir / "ArkApi" / "Plugins")) { ... }
#pragma once

#include <filesystem>
#include <vector>

namespace simserver {

// The names of the folders in `directory` (symbolic links to folders
// included), in no particular order; none when `directory` does not exist.
// Throws std::system_error naming `directory` when it cannot be listed.
std::vector<std::filesystem::path> SubdirectoryNames(const std::filesystem::path& directory);

}  // namespace simserver
