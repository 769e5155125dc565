// The host's file sink when the disk is full, with a limit on the size of
// the files this process may write standing in for it (RLIMIT_FSIZE: a
// write past it fails with EFBIG, and a write across it is cut short): the
// lines the file misses still reach the logger's other sinks, and once the
// file can be written again it gets every later line, after one warning
// with the count of lines lost.
#include <sys/resource.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include <Logger/spdlog/logger.h>
#include <Logger/spdlog/sinks/ostream_sink.h>

#include "sim/host/file_log_sink.h"
#include "tests/support/platform.h"

namespace sim::testing {
namespace {

constexpr const char* kLostWarning =
    R"(\d\d/\d\d/\d\d \d\d:\d\d \[AsaApi\]\[warning\] Log lines lost while the log file could not be written: )";

std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class FullDiskTest : public ::testing::Test {
 protected:
  FullDiskTest() {
    // The signal a write past the limit sends would end the test.
    std::signal(SIGXFSZ, SIG_IGN);
    logger_ = std::make_shared<spdlog::logger>(
        "AsaApi", spdlog::sinks_init_list{std::make_shared<FileLogSink>(file_.string(), 1024 * 1024, 5),
                                          std::make_shared<spdlog::sinks::ostream_sink_mt>(console_)});
    logger_->set_pattern("%v");
    logger_->flush_on(spdlog::level::info);
  }
  ~FullDiskTest() override {
    SpaceLeft(RLIM_INFINITY);
    logger_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  // The files this process writes may hold `bytes` at most.
  static void SpaceLeft(rlim_t bytes) {
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    limit.rlim_cur = std::min(bytes, limit.rlim_max);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }

  const std::filesystem::path directory_ = testsupport::MakeTempDirectory("full-disk");
  const std::filesystem::path file_ = directory_ / "logs" / "host.log";
  std::ostringstream console_;
  std::shared_ptr<spdlog::logger> logger_;
};

TEST_F(FullDiskTest, TheFileTakesLinesAgainWhenSpaceReturnsAfterCountingWhatItLost) {
  SpaceLeft(0);
  logger_->info("lost one");
  logger_->error("lost two");
  EXPECT_EQ(console_.str(), "lost one\nlost two\n") << "the other sinks got every line";

  SpaceLeft(RLIM_INFINITY);
  logger_->info("back");
  logger_->info("again");

  EXPECT_TRUE(std::regex_match(FileText(file_), std::regex(std::string(kLostWarning) + "2\nback\nagain\n")))
      << FileText(file_);
  EXPECT_EQ(console_.str(), "lost one\nlost two\nback\nagain\n");
}

TEST_F(FullDiskTest, TheWarningStartsOnALineOfItsOwnAfterALineCutShort) {
  SpaceLeft(6);
  logger_->info("cut short");
  SpaceLeft(RLIM_INFINITY);
  logger_->info("back");

  EXPECT_TRUE(std::regex_match(FileText(file_), std::regex("cut sh\n" + std::string(kLostWarning) + "1\nback\n")))
      << FileText(file_);
}

// The file is opened again after a failure: a FIFO put in its place
// meanwhile is not opened (which would wait for a reader for ever), its
// lines are counted as lost like any other.
TEST_F(FullDiskTest, AFifoInTheFilesPlaceIsNeverOpened) {
  SpaceLeft(0);
  logger_->info("lost");
  SpaceLeft(RLIM_INFINITY);
  std::filesystem::remove(file_);
  ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0);
  logger_->info("not written");
  std::filesystem::remove(file_);
  logger_->info("back");

  EXPECT_TRUE(std::regex_match(FileText(file_), std::regex(std::string(kLostWarning) + "2\nback\n")))
      << FileText(file_);
  EXPECT_EQ(console_.str(), "lost\nnot written\nback\n");
}

}  // namespace
}  // namespace sim::testing
