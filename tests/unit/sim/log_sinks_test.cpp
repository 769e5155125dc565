// The host's log sinks as a plugin uses them: they write what a logger
// formatted, keep no logger's pattern, land in the ring with level, logger
// name, message and line; the list handed out never changes.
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

// A logger hands the shared sinks finished text; a pattern it tries to give
// them changes nothing, neither its own lines nor the host's.
TEST_F(LogSinksTest, SharedSinksWriteTheTextAsGivenAndRefusePatterns) {
  const auto& sinks = GetLogSinks();
  ASSERT_THAT(sinks, SizeIs(1)) << "only the ring unless the server turns file or console on";
  auto logger = std::make_shared<spdlog::logger>("Other", sinks.begin(), sinks.end());
  logger->set_pattern("%D %R [%n][%l] %v");
  ClearLog();
  logger->info("{}", "07/04/26 10:00 [Other][info] Admin command failed: {} braces stay");
  logger->error("no level tag");
  HostLogger()->info("Loaded plugin {}", "BrackwaterKit");

  const std::vector<LogRecord> lines = LogLines();
  ASSERT_THAT(lines, SizeIs(3));
  EXPECT_EQ(lines[0].level, spdlog::level::info);
  EXPECT_EQ(lines[0].loggerName, "Other");
  EXPECT_EQ(lines[0].line, "07/04/26 10:00 [Other][info] Admin command failed: {} braces stay");
  EXPECT_EQ(lines[0].payload, "Admin command failed: {} braces stay") << "the message follows the level tag";
  EXPECT_EQ(lines[1].level, spdlog::level::err);
  EXPECT_EQ(lines[1].line, "no level tag");
  EXPECT_EQ(lines[1].payload, "no level tag");
  EXPECT_EQ(lines[1].sequence, lines[0].sequence + 1);
  EXPECT_TRUE(std::regex_match(lines[2].line, std::regex(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[AsaApi\] )"
                                                         R"(\[info\] Loaded plugin BrackwaterKit)")))
      << lines[2].line;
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
