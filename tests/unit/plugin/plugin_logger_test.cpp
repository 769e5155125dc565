// The plugin's logger: on the host's sinks, named and patterned as operators
// grep for it, in local time, and never broken by the text it carries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <regex>
#include <string>

#include <Logger/spdlog/spdlog.h>

#include <API/ARK/Ark.h>
#include "support/plugin_logger.h"
#include "tests/support/platform.h"
#include "tests/unit/plugin/plugin_unit_fixture.h"

namespace plugintest {
namespace {

using BrackwaterKit::CreatePluginLogger;
using BrackwaterKit::GlobalPluginLogger;
using BrackwaterKit::LogQuietly;

// The minute a log line's pattern writes, "MM/DD/YY HH:MM".
std::string LocalMinute(std::time_t when) {
  return testsupport::LocalTimeText(when, "%m/%d/%y %H:%M");
}

// The logger writes to the host's own sinks, in the host's order, while its
// pattern stays with it: the host's own lines keep the host's pattern while
// the plugin's logger exists and after it is gone, and spdlog's registry (the
// host's too) never learns the plugin's logger.
TEST(PluginLoggerTest, SharesTheHostsSinksAndKeepsItsPatternToItself) {
  sim::ClearLog();
  std::shared_ptr<spdlog::logger> logger = CreatePluginLogger();

  EXPECT_EQ(logger->name(), "BrackwaterKit");
  EXPECT_EQ(logger->level(), spdlog::level::info);
  EXPECT_EQ(spdlog::get("BrackwaterKit"), nullptr);
  EXPECT_EQ(logger->sinks(), GetLogSinks());

  logger->info("plugin line");
  sim::HostLogger()->info("host line");
  logger.reset();
  sim::HostLogger()->info("host line after the plugin's logger");

  const std::vector<sim::LogRecord> lines = sim::LogLines();
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_TRUE(
      std::regex_match(lines[0].line, std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d \[BrackwaterKit\]\[info\] plugin line)")))
      << lines[0].line;
  const std::regex hostLine(R"(\d\d/\d\d/\d\d \d\d:\d\d \[AsaApi\]\[info\] host line.*)");
  EXPECT_TRUE(std::regex_match(lines[1].line, hostLine)) << lines[1].line;
  EXPECT_TRUE(std::regex_match(lines[2].line, hostLine)) << lines[2].line;
  EXPECT_EQ(lines[2].payload, "host line after the plugin's logger");
}

TEST(PluginLoggerTest, FormatsEachLevelWithDateTimeNameAndLevelInLocalTime) {
  // Five hours and 45 minutes east of UTC: a line stamped in UTC cannot pass.
  testsupport::SetTimeZone("BWK-05:45");
  const std::shared_ptr<spdlog::logger> logger = CreatePluginLogger();

  const std::time_t before = std::time(nullptr);
  logger->info("started {}", 1);
  logger->error("broken {}", "twice");
  logger->critical("gone");
  const std::time_t after = std::time(nullptr);

  const std::vector<sim::LogRecord> records = PluginLogRecords();
  ASSERT_EQ(records.size(), 3U);
  const std::regex stamp(R"(\d{2}/\d{2}/\d{2} \d{2}:\d{2} )");
  const char* const expected[] = {"[BrackwaterKit][info] started 1", "[BrackwaterKit][error] broken twice",
                                  "[BrackwaterKit][critical] gone"};
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(records[i].line);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(records[i].line, match, stamp, std::regex_constants::match_continuous));
    EXPECT_EQ(records[i].line.substr(match.length()), expected[i]);
    const std::string minute = records[i].line.substr(0, 14);
    EXPECT_THAT(minute, testing::AnyOf(LocalMinute(before), LocalMinute(after)));
  }
}

TEST(PluginLoggerTest, QuietLoggingWithoutALoggerDoesNothing) {
  ASSERT_EQ(GlobalPluginLogger(), nullptr);
  LogQuietly(spdlog::level::err, "Admin command failed: {}", "nobody listens");
  EXPECT_TRUE(sim::LogLines().empty());
}

TEST(PluginLoggerTest, QuietLoggingCarriesBracesInItsArgumentUnchanged) {
  GlobalPluginLogger() = CreatePluginLogger();
  LogQuietly(spdlog::level::err, "Admin command failed: {}", "config.json contains unknown key: {} {0} {:>9}");
  EXPECT_EQ(PluginLog(),
            (std::vector<LogEntry>{
                {spdlog::level::err, "Admin command failed: config.json contains unknown key: {} {0} {:>9}"}}));
}

TEST_F(PluginUnitTest, StartReplacesAnyLoggerStoredBefore) {
  GlobalPluginLogger() = std::make_shared<spdlog::logger>("Stale", GetLogSinks().begin(), GetLogSinks().end());
  Start("{}");

  EXPECT_EQ(GlobalPluginLogger()->name(), "BrackwaterKit");
  EXPECT_EQ(PluginLog(), std::vector<LogEntry>{plugintest::kInitialized});
}

}  // namespace
}  // namespace plugintest
