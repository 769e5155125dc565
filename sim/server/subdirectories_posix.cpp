/*
 * Lists with directory_iterator: a missing directory gives no names, an entry whose kind cannot be
 * read is skipped, links to folders count because is_directory follows them, and any other
 * failure, such as a file in its place, throws.
 */
#include <system_error>

#include "sim/server/subdirectories.h"

namespace simserver {

std::vector<std::filesystem::path> SubdirectoryNames(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> names;
  std::error_code error;
  std::filesystem::directory_iterator entry(directory, error);
  if (error == std::errc::no_such_file_or_directory) {
    return names;
  }
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    std::error_code kindError;
    if (entry->is_directory(kindError)) {
      names.push_back(entry->path().filename());
    }
  }
  if (error) {
    throw std::system_error(error, "Cannot list " + directory.string());
  }
  return names;
}

}  // namespace simserver
