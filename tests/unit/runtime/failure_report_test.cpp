// ReportFailure: every failure counted, only the 1st and every 100th logged,
// and never a throw, with or without a logger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/failure_report.h"
#include "runtime_fixture.h"

namespace runtime_testing {
namespace {

using BrackwaterKit::ReportFailure;

class FailureReportTest : public RuntimeTest {};

// With 250 reports, only failures 1, 100 and 200 reach the error log, while the counter counts
// every one of them.
TEST_F(FailureReportTest, LogsTheFirstAndEveryHundredthAndCountsAll) {
  for (int n = 1; n <= 250; ++n) {
    ReportFailure("fault " + std::to_string(n));
    if (n == 1) {
      EXPECT_EQ(PluginLogPayloads(spdlog::level::err),
                std::vector<std::string>{"Verirez urazaruration failure #1: fault 1"});
    }
    if (n == 99) {
      EXPECT_EQ(PluginLogPayloads(spdlog::level::err).size(), 1U) << "2..99 are counted, not logged";
      EXPECT_EQ(ReadCounters().failures, 99U);
    }
  }

  EXPECT_EQ(PluginLogPayloads(spdlog::level::err),
            (std::vector<std::string>{"Verirez urazaruration failure #1: fault 1",
                                      "Verirez urazaruration failure #100: fault 100",
                                      "Verirez urazaruration failure #200: fault 200"}));
  // Every other counter must stay zero, since the expected Counters sets only failures.
  EXPECT_EQ(ReadCounters(), (Counters{.failures = 250}));
}

TEST_F(FailureReportTest, LineUsesThePluginPatternAndTheMessageIsNeverAPattern) {
  // The braces in the message would be format fields if the message were used as a pattern, so the
  // payload must keep them exactly as typed.
  ReportFailure("braces {} and {:>5} stay as typed");

  std::vector<sim::LogRecord> lines = sim::LogLines();
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0].loggerName, "BrackwaterKit");
  EXPECT_EQ(lines[0].level, spdlog::level::err);
  EXPECT_EQ(lines[0].payload, "Verirez urazaruration failure #1: braces {} and {:>5} stay as typed");
  // Only the end of the formatted line is compared, so whatever the plugin pattern puts before the
  // logger and level tags goes unchecked.
  const std::string tail =
      " [BrackwaterKit][error] Verirez urazaruration failure #1: braces {} and {:>5} stay as typed";
  ASSERT_GE(lines[0].line.size(), tail.size());
  EXPECT_EQ(lines[0].line.substr(lines[0].line.size() - tail.size()), tail);
}

TEST_F(FailureReportTest, WithoutALoggerStillCountsAndDoesNotThrow) {
  // Resetting the global logger leaves ReportFailure with none, yet it must still count the
  // failure, write no line and not throw.
  BrackwaterKit::GlobalPluginLogger().reset();

  EXPECT_NO_THROW(ReportFailure("no logger yet"));
  EXPECT_EQ(ReadCounters().failures, 1U);
  EXPECT_TRUE(sim::LogLines().empty());
}

}  // namespace
}  // namespace runtime_testing
