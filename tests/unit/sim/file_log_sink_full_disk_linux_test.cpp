// The host's file sink when the disk is full, with /dev/full standing in
// for it (every write there fails with ENOSPC): the lines the file misses
// still reach the logger's other sinks, and once the file can be written
// again it gets every later line, after one warning with the count of lines
// lost.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
    std::filesystem::create_directories(file_.parent_path());
    std::filesystem::create_symlink("/dev/full", file_);
    logger_ = std::make_shared<spdlog::logger>(
        "AsaApi", spdlog::sinks_init_list{std::make_shared<FileLogSink>(file_.string(), 1024 * 1024, 5),
                                          std::make_shared<spdlog::sinks::ostream_sink_mt>(console_)});
    logger_->set_pattern("%v");
    logger_->flush_on(spdlog::level::info);
  }
  ~FullDiskTest() override {
    logger_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  const std::filesystem::path directory_ = testsupport::MakeTempDirectory("full-disk");
  const std::filesystem::path file_ = directory_ / "logs" / "host.log";
  std::ostringstream console_;
  std::shared_ptr<spdlog::logger> logger_;
};

TEST_F(FullDiskTest, TheFileTakesLinesAgainWhenSpaceReturnsAfterCountingWhatItLost) {
  logger_->info("lost one");
  logger_->error("lost two");
  EXPECT_EQ(console_.str(), "lost one\nlost two\n") << "the other sinks got every line";

  std::filesystem::remove(file_);  // space again: the path now takes a file
  logger_->info("back");
  logger_->info("again");

  EXPECT_TRUE(std::regex_match(FileText(file_), std::regex(std::string(kLostWarning) + "2\nback\nagain\n")))
      << FileText(file_);
  EXPECT_EQ(console_.str(), "lost one\nlost two\nback\nagain\n");
}

TEST_F(FullDiskTest, TheWarningStartsOnALineOfItsOwnAfterALineCutShort) {
  logger_->info("lost");
  std::filesystem::remove(file_);
  std::ofstream(file_, std::ios::binary) << "cut sh";
  logger_->info("back");

  EXPECT_TRUE(std::regex_match(FileText(file_), std::regex("cut sh\n" + std::string(kLostWarning) + "1\nback\n")))
      << FileText(file_);
}

}  // namespace
}  // namespace sim::testing
