// The host's log sinks as a plugin uses them: a logger over GetLogSinks with
// the plugin's pattern lands in the ring with level, logger name, payload
// and the formatted line; the list handed out never changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include <spdlog/logger.h>

#include <API/ARK/Ark.h>
#include "sim_fixture.h"

namespace sim::testing {
namespace {

using ::testing::SizeIs;

class LogSinksTest : public SimTest {};

TEST_F(LogSinksTest, PluginLoggerLinesReachTheRing) {
  const auto& sinks = GetLogSinks();
  ASSERT_THAT(sinks, SizeIs(1)) << "only the ring unless the server turns file or console on";
  auto logger = std::make_shared<spdlog::logger>("BrackwaterKit", sinks.begin(), sinks.end());
  logger->set_pattern("%D %R [%n][%l] %v");
  ClearLog();
  logger->info("{}", "BrackwaterKit initialized");
  logger->error("{}", "Admin command failed: {} braces stay");

  const std::vector<LogRecord> lines = LogLines();
  ASSERT_THAT(lines, SizeIs(2));
  EXPECT_EQ(lines[0].level, spdlog::level::info);
  EXPECT_EQ(lines[0].loggerName, "BrackwaterKit");
  EXPECT_EQ(lines[0].payload, "BrackwaterKit initialized");
  EXPECT_TRUE(std::regex_match(
      lines[0].line, std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d \[BrackwaterKit\]\[info\] BrackwaterKit initialized)")))
      << lines[0].line;
  EXPECT_EQ(lines[1].level, spdlog::level::err);
  EXPECT_EQ(lines[1].payload, "Admin command failed: {} braces stay");
  EXPECT_EQ(lines[1].sequence, lines[0].sequence + 1);
}

TEST_F(LogSinksTest, SinksAreFixedOnceHandedOut) {
  const auto* first = &GetLogSinks();
  const auto ring = GetLogSinks().front();
  EXPECT_THROW(EnableFileLog(), std::logic_error);
  EXPECT_THROW(EnableConsoleLog(), std::logic_error);
  ResetSimulation();
  EXPECT_EQ(&GetLogSinks(), first);
  EXPECT_EQ(GetLogSinks().front(), ring);
}

TEST_F(LogSinksTest, HostLoggerWritesToTheSameRing) {
  ClearLog();
  HostLogger()->info("Loaded plugin {}", "BrackwaterKit");
  const std::vector<LogRecord> lines = LogLines();
  ASSERT_THAT(lines, SizeIs(1));
  EXPECT_EQ(lines[0].loggerName, "AsaApi");
  EXPECT_EQ(lines[0].payload, "Loaded plugin BrackwaterKit");
}

}  // namespace
}  // namespace sim::testing
