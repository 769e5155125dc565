// The plugin manager's file reads and writes (module_files.h): a read holds
// to its cap before and while it reads, and a written copy counts only when
// it reads back byte for byte.
#include "sim/server/module_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/support/platform.h"

namespace simserver {
namespace {

class ModuleFilesTest : public ::testing::Test {
 protected:
  ~ModuleFilesTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = folder_ / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  std::filesystem::path folder_ = testsupport::MakeTempDirectory("module-files");
};

TEST_F(ModuleFilesTest, AFileIsReadUpToItsCapAndRefusedPastItByName) {
  const std::filesystem::path file = Write("seven", "7 bytes");
  EXPECT_EQ(ReadFileContents(file, Links::kRefuse, true, 7).bytes, "7 bytes");
  for (const bool withBytes : {false, true}) {
    const FileContents past = ReadFileContents(file, Links::kRefuse, withBytes, 6);
    EXPECT_EQ(past.problem, FileProblem::kTooLarge);
    EXPECT_EQ(DescribeProblem(past), "is larger than 6 bytes");
    EXPECT_TRUE(past.bytes.empty());
  }
  EXPECT_EQ(DescribeProblem(FileTooLarge(3 * 1024 * 1024)), "is larger than 3145728 bytes (3 MiB)");
}

#if !defined(_WIN32)
// A file whose size says less than it holds (the kernel's files say 0), as
// one that grows after it was measured: the cap holds while it is read.
TEST_F(ModuleFilesTest, AFileWhoseSizeSaysLessThanItHoldsIsHeldToTheCapWhileRead) {
  const std::filesystem::path status = "/proc/self/status";
  ASSERT_EQ(std::filesystem::file_size(status), 0U);
  EXPECT_GT(ReadFileContents(status, Links::kFollow).bytes.size(), 16U);
  EXPECT_EQ(ReadFileContents(status, Links::kFollow, true, 16).problem, FileProblem::kTooLarge);
}
#endif

TEST_F(ModuleFilesTest, AWrittenCopyCountsOnlyWhenItReadsBackByteForByte) {
  const std::filesystem::path copy = Write("copy", "abcd");
  EXPECT_NO_THROW(CheckWrittenFile(copy, "abcd"));
  for (const std::string expected : {"abce", "abc", "abcde"}) {
    Write("copy", "abcd");
    try {
      CheckWrittenFile(copy, expected);
      ADD_FAILURE() << "\"abcd\" taken for \"" << expected << "\"";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(),
                "cannot write " + DisplayPath(copy) + ": the copy reads back different from what was written");
    }
    EXPECT_FALSE(std::filesystem::exists(copy)) << "a failed copy is removed";
  }
}

}  // namespace
}  // namespace simserver
