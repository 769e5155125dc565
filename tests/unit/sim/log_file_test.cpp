// The host's log file as the server turns it on: with the server directory
// set and file logging enabled before the sinks are handed out, the host's
// lines land after the ring in <dir>/logs/ArkApi_<pid>_<date>_<hh-mm>.log.
// Its own executable: the sinks are fixed once per process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <Logger/spdlog/details/os.h>
#include <Logger/spdlog/logger.h>

#include <API/ARK/Ark.h>
#include "sim/host/sim_host.h"
#include "tests/support/host_log.h"
#include "tests/support/platform.h"

namespace sim::testing {
namespace {

// Runs first: it needs the directory unset.
TEST(LogFileTest, ServerDirectoryDefaultsToTheCurrentDirectory) {
  EXPECT_EQ(AsaApi::Tools::GetCurrentDir(), std::filesystem::current_path().string());
}

TEST(LogFileTest, TheFileFollowsTheRingUnderLogsNamedForTheProcessAndItsStart) {
  const std::filesystem::path directory = testsupport::MakeTempDirectory("sim-log-file");
  const std::u8string directoryText = directory.u8string();
  SetServerDirectory(std::string(directoryText.begin(), directoryText.end()));
  const std::time_t before = std::time(nullptr);
  EnableFileLog();
  const std::time_t after = std::time(nullptr);

  ASSERT_EQ(GetLogSinks().size(), 2U);
  // Flushed by the host logger at its level, no flush called here.
  HostLogger()->critical("Config load failed; plugin is safely disabled: {}", "bad file");

  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory / "logs")) {
    files.push_back(entry.path());
  }
  ASSERT_EQ(files.size(), 1U);
  const std::string prefix = "ArkApi_" + std::to_string(spdlog::details::os::pid()) + "_";
  EXPECT_THAT(files[0].filename().string(), ::testing::AnyOf(prefix + testsupport::HostLogStartStamp(before) + ".log",
                                                             prefix + testsupport::HostLogStartStamp(after) + ".log"));
  std::ifstream file(files[0], std::ios::binary);
  std::stringstream contents;
  contents << file.rdbuf();
  ASSERT_EQ(LogLines().size(), 1U);
  EXPECT_EQ(LogLines()[0].line + spdlog::details::os::eol, contents.str());
  EXPECT_THAT(contents.str(), ::testing::HasSubstr("[AsaApi][critical] Config load failed; plugin is safely "
                                                   "disabled: bad file"));
  // The sink keeps the file open until the process ends, and Windows does
  // not remove an open file: there the folder stays behind in the temp folder.
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

}  // namespace
}  // namespace sim::testing
