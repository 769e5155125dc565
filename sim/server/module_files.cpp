// What every platform shares of module_files.h.
#include "sim/server/module_files.h"

#include <stdexcept>
#include <string>

namespace simserver {

std::string DescribeProblem(const FileContents& file) {
  // kNone has no operator message, so it falls past the switch to the "is fine" text below.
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
    case FileProblem::kTooLarge:
      return "is larger than " + file.reason;
  }
  return "is fine";
}

FileContents FileTooLarge(std::uint64_t maxBytes) {
  constexpr std::uint64_t kMiB = 1024 * 1024;
  FileContents contents;
  contents.problem = FileProblem::kTooLarge;
  contents.reason = std::to_string(maxBytes) + " bytes";
  // For example, 1048576 gives "1048576 bytes (1 MiB)", while 1500000 gets no MiB part because it
  // is not a whole number of mebibytes.
  if (maxBytes % kMiB == 0) {
    contents.reason += " (" + std::to_string(maxBytes / kMiB) + " MiB)";
  }
  return contents;
}

void FailWrite(const std::filesystem::path& path, const std::string& reason) {
  // The partial file is removed before throwing, and any failure text RemoveFile returns is
  // dropped.
  RemoveFile(path);
  throw std::runtime_error("cannot write " + DisplayPath(path) + ": " + reason);
}

void CheckWrittenFile(const std::filesystem::path& path, std::string_view bytes) {
  // The read-back refuses links and has no size cap, so a link now standing at `path` fails the
  // write just as different content does.
  const FileContents back = ReadFileContents(path, Links::kRefuse);
  if (back.problem != FileProblem::kNone) {
    FailWrite(path, "the copy " + DescribeProblem(back));
  }
  if (back.bytes != bytes) {
    FailWrite(path, "the copy reads back different from what was written");
  }
}

}  // namespace simserver
