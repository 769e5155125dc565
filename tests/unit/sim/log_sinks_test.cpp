// The host's log sinks as loggers share them: each logger formats its own
// lines before the sinks see them, the ring keeps level, logger name,
// message and line, and the list handed out never changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include <Logger/spdlog/logger.h>

#include <API/ARK/Ark.h>
#include "sim_fixture.h"

namespace sim::testing {
namespace {

using ::testing::SizeIs;

class LogSinksTest : public SimTest {};

// A pattern belongs to its logger: lines of two loggers with different
// patterns, interleaved on the same sinks, each keep their own.
TEST_F(LogSinksTest, EachLoggerFormatsItsOwnLinesOnTheSharedSinks) {
  const auto& sinks = GetLogSinks();
  ASSERT_THAT(sinks, SizeIs(1)) << "only the ring unless the server turns file or console on";
  auto bare = std::make_shared<spdlog::logger>("Bare", sinks.begin(), sinks.end());
  bare->set_pattern("%v");
  ClearLog();
  bare->info("Admin command failed: {}", "{} braces stay");
  HostLogger()->error("Loaded plugin {}", "BrackwaterKit");
  bare->critical("after the host's line");

  const std::vector<LogRecord> lines = LogLines();
  ASSERT_THAT(lines, SizeIs(3));
  EXPECT_EQ(lines[0].level, spdlog::level::info);
  EXPECT_EQ(lines[0].loggerName, "Bare");
  EXPECT_EQ(lines[0].line, "Admin command failed: {} braces stay");
  EXPECT_EQ(lines[0].payload, "Admin command failed: {} braces stay");
  EXPECT_EQ(lines[1].level, spdlog::level::err);
  EXPECT_EQ(lines[1].loggerName, "AsaApi");
  EXPECT_TRUE(std::regex_match(
      lines[1].line, std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d \[AsaApi\]\[error\] Loaded plugin BrackwaterKit)")))
      << lines[1].line;
  EXPECT_EQ(lines[1].payload, "Loaded plugin BrackwaterKit");
  EXPECT_EQ(lines[2].level, spdlog::level::critical);
  EXPECT_EQ(lines[2].line, "after the host's line");
  EXPECT_EQ(lines[1].sequence, lines[0].sequence + 1);
  EXPECT_EQ(lines[2].sequence, lines[1].sequence + 1);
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

}  // namespace
}  // namespace sim::testing
