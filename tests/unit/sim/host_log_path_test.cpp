// Where the host keeps its log file: the StaticLogPath of the host's own
// config.json when it names one, else logs/ArkApi_<pid>_<date>_<hh-mm>.log
// in the server directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include <Logger/spdlog/details/os.h>

#include "sim/host/host_log.h"
#include "tests/support/host_log.h"
#include "tests/support/platform.h"

namespace sim::testing {
namespace {

// Checks where HostLogFilePath puts the host's log file, given a server directory and a static
// path that may be empty, relative or absolute. Utf8 turns a path into the UTF-8 std::string the
// function takes and returns, so that non-ASCII temp folders survive the trip. Each test gets a
// fresh temporary directory from the fixture, removed when the test ends.
std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class HostLogPathTest : public ::testing::Test {
 protected:
  // Removal errors are ignored, so a failed cleanup never turns a passing test into a failure.
  ~HostLogPathTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  const std::filesystem::path directory_ = testsupport::MakeTempDirectory("host-log-path");
};

TEST_F(HostLogPathTest, WithoutAStaticPathTheFileIsNamedForTheProcessAndItsStartUnderLogs) {
  const std::string prefix = Utf8(directory_) + "/logs/ArkApi_" + std::to_string(spdlog::details::os::pid()) + "_";
  // The stamp in the name carries only minutes. If the minute changes between the reads before and
  // after the call, either stamp is correct, so AnyOf accepts both.
  const std::time_t before = std::time(nullptr);
  const std::string path = HostLogFilePath(Utf8(directory_), "");
  const std::time_t after = std::time(nullptr);
  EXPECT_THAT(path, ::testing::AnyOf(prefix + testsupport::HostLogStartStamp(before) + ".log",
                                     prefix + testsupport::HostLogStartStamp(after) + ".log"));
}

TEST_F(HostLogPathTest, ARelativeStaticPathIsTakenFromTheServerDirectory) {
  // The comparison is between paths, element by element, not between strings.
  EXPECT_EQ(std::filesystem::path(HostLogFilePath(Utf8(directory_), "custom/host.log")),
            directory_ / "custom" / "host.log");
}

TEST_F(HostLogPathTest, AnAbsoluteStaticPathIsUsedAsItIs) {
  const std::filesystem::path elsewhere = directory_ / "elsewhere" / "host.log";
  EXPECT_EQ(std::filesystem::path(HostLogFilePath(Utf8(directory_), Utf8(elsewhere))), elsewhere);
}

}  // namespace
}  // namespace sim::testing
