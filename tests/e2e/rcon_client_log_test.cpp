// Lines about clients that have not authenticated, bounded per interval:
// the first lines of each interval are logged, the rest counted, and each
// interval's report counts only what that interval left out.
#include "sim/server/rcon_client_log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/host/sim_host.h"

namespace simserver {
namespace {

std::vector<std::string> LoggedMessages() {
  std::vector<std::string> messages;
  for (const sim::LogRecord& record : sim::LogLines()) {
    messages.push_back(record.payload);
  }
  return messages;
}

TEST(UnauthenticatedClientLogTest, EachIntervalLogsItsFirstLinesAndCountsOnlyWhatItLeftOut) {
  sim::ClearLog();
  asio::io_context io;
  RconLimits limits;
  limits.logInterval = std::chrono::milliseconds(1);
  limits.unauthenticatedLogLines = 1;
  const auto log = std::make_shared<UnauthenticatedClientLog>(io, limits);
  log->Write("connected");
  log->Write("failed 1", UnauthenticatedClientLog::kFailedLogin);
  log->Write("failed 2", UnauthenticatedClientLog::kFailedLogin);
  io.run();  // the interval ends
  io.restart();
  log->Write("connected again");
  log->Write("closed");
  log->Stop();
  log->Write("after the stop");

  const std::string leftOut =
      " lines about clients that had not authenticated were not logged (at most 1 every 0.001 s), ";
  EXPECT_EQ(LoggedMessages(), (std::vector<std::string>{
                                  "connected",
                                  "RCON: 2" + leftOut + "2 of them failed logins",
                                  "connected again",
                                  "RCON: 1" + leftOut + "0 of them failed logins",
                                  "after the stop",
                              }));
}

}  // namespace
}  // namespace simserver
