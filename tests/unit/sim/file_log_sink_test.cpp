// The host's file sink rotates by size as the host's own does: the file
// never passes its limit, the older files move up one name each time and
// the oldest beyond the count goes, so the log stays bounded whatever is
// logged. Lines wait in the buffer until the sink is flushed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <Logger/spdlog/details/os.h>
#include <Logger/spdlog/logger.h>

#include "sim/host/file_log_sink.h"
#include "tests/support/platform.h"

namespace sim::testing {
namespace {

std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// "line NN" and its line end, one line per number.
std::string Lines(int first, int last) {
  std::string text;
  for (int number = first; number <= last; ++number) {
    char line[16];
    std::snprintf(line, sizeof line, "line %02d", number);
    text += line;
    text += spdlog::details::os::eol;
  }
  return text;
}

class FileLogSinkTest : public ::testing::Test {
 protected:
  ~FileLogSinkTest() override {
    logger_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  // A logger that writes bare messages into `maxFiles` + 1 files of at most
  // `maxSize` bytes.
  void Open(std::size_t maxSize, std::size_t maxFiles) {
    const std::u8string path = (directory_ / "logs" / "host.log").u8string();
    logger_ = std::make_shared<spdlog::logger>(
        "AsaApi", std::make_shared<FileLogSink>(std::string(path.begin(), path.end()), maxSize, maxFiles));
    logger_->set_pattern("%v");
  }

  void Log(int first, int last) {
    for (int number = first; number <= last; ++number) {
      char line[16];
      std::snprintf(line, sizeof line, "line %02d", number);
      logger_->info(line);
      logger_->flush();
    }
  }

  std::filesystem::path File(const char* name) const { return directory_ / "logs" / name; }

  const std::filesystem::path directory_ = testsupport::MakeTempDirectory("file-log-sink");
  std::shared_ptr<spdlog::logger> logger_;
};

TEST_F(FileLogSinkTest, RotatesBeforeALineWouldPassTheLimitAndKeepsTheNewestFiles) {
  const std::size_t line = Lines(1, 1).size();
  Open(4 * line, 2);
  Log(1, 18);

  EXPECT_EQ(FileText(File("host.log")), Lines(17, 18));
  EXPECT_EQ(FileText(File("host.1.log")), Lines(13, 16));
  EXPECT_EQ(FileText(File("host.2.log")), Lines(9, 12));
  EXPECT_FALSE(std::filesystem::exists(File("host.3.log")));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory_ / "logs")) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_THAT(names, ::testing::UnorderedElementsAre("host.log", "host.1.log", "host.2.log"));
}

TEST_F(FileLogSinkTest, AppendsToTheFileThereAndCountsItTowardsTheLimit) {
  const std::size_t line = Lines(1, 1).size();
  std::filesystem::create_directories(directory_ / "logs");
  std::ofstream(File("host.log"), std::ios::binary) << Lines(1, 3);
  Open(4 * line, 5);
  Log(4, 5);

  EXPECT_EQ(FileText(File("host.log")), Lines(5, 5));
  EXPECT_EQ(FileText(File("host.1.log")), Lines(1, 4));
}

TEST_F(FileLogSinkTest, LinesReachTheFileWhenTheSinkIsFlushed) {
  Open(1024 * 1024, 5);
  logger_->info("buffered");
  EXPECT_EQ(FileText(File("host.log")), "");
  logger_->flush();
  EXPECT_EQ(FileText(File("host.log")), std::string("buffered") + spdlog::details::os::eol);
}

// A folder where the oldest file would go cannot be removed: the rotation
// stops before anything moves, the file grows past its limit with one
// warning, and once the folder is gone the next rotation keeps every line.
TEST_F(FileLogSinkTest, ARotationThatCannotCompleteLosesNoFileAndNoLine) {
  const std::size_t line = Lines(1, 1).size();
  std::filesystem::create_directories(File("host.2.log"));
  std::ofstream(File("host.2.log") / "kept", std::ios::binary) << "someone's";
  Open(4 * line, 2);
  Log(1, 12);

  EXPECT_EQ(FileText(File("host.1.log")), Lines(1, 4));
  const std::string grown = FileText(File("host.log"));
  const std::regex warning(
      R"(\d\d/\d\d/\d\d \d\d:\d\d \[AsaApi\]\[warning\] The log file could not be rotated \(cannot remove )"
      R"([^\n]*host\.2\.log: [^\n]+\); it grows past )" +
      std::to_string(4 * line) + R"( bytes until a rotation succeeds)" + std::string(spdlog::details::os::eol));
  std::smatch found;
  ASSERT_TRUE(std::regex_search(grown, found, warning)) << grown;
  EXPECT_EQ(found.prefix().str(), Lines(5, 8));
  EXPECT_EQ(found.suffix().str(), Lines(9, 12)) << "one warning, every line";

  std::filesystem::remove_all(File("host.2.log"));
  Log(13, 13);
  EXPECT_EQ(FileText(File("host.log")), Lines(13, 13));
  EXPECT_EQ(FileText(File("host.1.log")), grown);
  EXPECT_EQ(FileText(File("host.2.log")), Lines(1, 4));

  // A later failure is told again.
  std::filesystem::remove(File("host.2.log"));
  std::filesystem::create_directories(File("host.2.log") / "kept");
  Log(14, 17);
  EXPECT_TRUE(std::regex_search(FileText(File("host.log")), warning)) << FileText(File("host.log"));
}

TEST_F(FileLogSinkTest, AFileThatCannotBeOpenedIsRefusedByName) {
  std::ofstream(directory_ / "logs", std::ios::binary) << "a file where the folder should be";
  const std::u8string path = (directory_ / "logs" / "host.log").u8string();
  const std::string text(path.begin(), path.end());
  try {
    FileLogSink sink(text, 1024, 5);
    ADD_FAILURE() << "opened";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(error.what(), "Failed opening file " + text + " for writing");
  }
}

}  // namespace
}  // namespace sim::testing
