// Reading a file within a size limit (config/regular_file.h): a file of the
// limit is read whole, a larger one is refused by its size before a byte is
// read, and one that yields more bytes than its size said, as a file that
// grew after it was measured does, is refused as soon as the read passes the
// limit, with nothing of it kept.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "config/regular_file.h"
#include "tests/support/server_directory.h"

namespace BrackwaterKit {
namespace {

constexpr std::size_t kLimit = 64;

TEST(ReadRegularFile, ReadsAFileUpToTheLimitAndRefusesALargerOneByItsSize) {
  const testsupport::TempServerDirectory folder;
  struct Case {
    const char* label;
    std::size_t size;
    RegularFile::Status status;
  };
  const Case cases[] = {
      {"Empty", 0, RegularFile::Status::kRead},
      {"AtTheLimit", kLimit, RegularFile::Status::kRead},
      {"OneByteMore", kLimit + 1, RegularFile::Status::kTooLarge},
  };
  for (const Case& c : cases) {
    const std::filesystem::path path = folder.Root() / c.label;
    const std::string bytes(c.size, 'x');
    std::ofstream(path, std::ios::binary) << bytes;

    const RegularFile file = ReadRegularFile(path.string(), kLimit);
    EXPECT_EQ(file.status, c.status) << c.label;
    EXPECT_EQ(file.bytes, c.status == RegularFile::Status::kRead ? bytes : "") << c.label;
  }
}

#if defined(__linux__)
// A file of /proc reports a size of 0 and then reads as much as it holds:
// the same as a file that grew between being measured and being read.
TEST(ReadRegularFile, FileReadingLongerThanItsSizeIsRefusedAtTheLimit) {
  const std::string status = "/proc/self/status";
  ASSERT_EQ(std::filesystem::file_size(status), 0U) << "no longer a file that reads past its size";

  const RegularFile whole = ReadRegularFile(status, 1024 * 1024);
  ASSERT_EQ(whole.status, RegularFile::Status::kRead);
  ASSERT_GT(whole.bytes.size(), kLimit);

  const RegularFile capped = ReadRegularFile(status, kLimit);
  EXPECT_EQ(capped.status, RegularFile::Status::kTooLarge);
  EXPECT_EQ(capped.bytes, "");
}
#endif

}  // namespace
}  // namespace BrackwaterKit
