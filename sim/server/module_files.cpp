// What every platform shares of module_files.h.
#include "sim/server/module_files.h"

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

}  // namespace simserver
