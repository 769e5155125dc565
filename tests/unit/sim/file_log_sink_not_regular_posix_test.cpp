// The host's log file must be a regular file: a FIFO would hold every write
// (and the game thread with it) until someone reads it, a device or a
// folder is no log. Each is refused at once, by name and kind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "sim/host/file_log_sink.h"
#include "tests/support/platform.h"

namespace sim::testing {
namespace {

// The read end a case may keep open on its FIFO.
int fifoReader = -1;

struct NotARegularFile {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
  const char* kind;
  // Names the case in test listings instead of dumping its bytes.
  friend void PrintTo(const NotARegularFile& value, std::ostream* out) { *out << value.name; }
};

class FileLogSinkNotRegularTest : public ::testing::TestWithParam<NotARegularFile> {
 protected:
  ~FileLogSinkNotRegularTest() override {
    if (fifoReader >= 0) {
      close(fifoReader);
      fifoReader = -1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  const std::filesystem::path directory_ = testsupport::MakeTempDirectory("log-not-regular");
};

TEST_P(FileLogSinkNotRegularTest, IsRefusedAtOnceByNameAndKind) {
  const std::filesystem::path path = directory_ / "host.log";
  GetParam().make(path);
  try {
    FileLogSink sink(path.string(), 1024, 5);
    ADD_FAILURE() << "opened";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(error.what(), "Failed opening file " + path.string() + " for writing: it is " + GetParam().kind +
                                ", not a regular file");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FileLogSinkNotRegularTest,
    ::testing::Values(
        NotARegularFile{"Fifo", [](const std::filesystem::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
                        "a FIFO"},
        // A reader there would let a blocking open through: refused all the same.
        NotARegularFile{"FifoWithAReader",
                        [](const std::filesystem::path& path) {
                          ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
                          fifoReader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
                          ASSERT_GE(fifoReader, 0);
                        },
                        "a FIFO"},
        NotARegularFile{"LinkToADevice",
                        [](const std::filesystem::path& path) { std::filesystem::create_symlink("/dev/null", path); },
                        "a device"},
        NotARegularFile{"Folder", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); },
                        "a folder"}),
    [](const ::testing::TestParamInfo<NotARegularFile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sim::testing
