// What every platform shares of module_files.h.
#include "sim/server/module_files.h"

#include <stdexcept>

namespace simserver {

std::string DescribeProblem(const FileContents& file) {
  switch (file.problem) {
    case FileProblem::kNone:
      break;
    case FileProblem::kMissing:
      return "does not exist";
    case FileProblem::kSymbolicLink:
      return "is a symbolic link";
    case FileProblem::kNotRegular:
      return "is not a regular file";
    case FileProblem::kInUse:
      return "is in use by another program";
    case FileProblem::kUnreadable:
      return "cannot be read: " + file.reason;
  }
  return "is fine";
}

void FailWrite(const std::filesystem::path& path, const std::string& reason) {
  RemoveFile(path);
  throw std::runtime_error("cannot write " + DisplayPath(path) + ": " + reason);
}

void CheckWrittenFile(const std::filesystem::path& path, std::string_view bytes) {
  const FileContents back = ReadFileContents(path, Links::kRefuse);
  if (back.problem != FileProblem::kNone) {
    FailWrite(path, "the copy " + DescribeProblem(back));
  }
  if (back.bytes != bytes) {
    FailWrite(path, "the copy reads back different from what was written");
  }
}

}  // namespace simserver
