// The file sink: with the server directory set and file logging on before
// the sinks are handed out, lines land in <dir>/ArkApi/Logs/ArkApi.log after
// the ring. Its own executable: the sinks are fixed once per process.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <spdlog/logger.h>

#include <API/ARK/Ark.h>
#include "sim/host/sim_host.h"

namespace sim::testing {
namespace {

// Runs first: it needs the directory unset.
TEST(LogFileTest, ServerDirectoryDefaultsToTheCurrentDirectory) {
  EXPECT_EQ(AsaApi::Tools::GetCurrentDir(), std::filesystem::current_path().string());
}

TEST(LogFileTest, FileSinkFollowsTheRingUnderTheServerDirectory) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() /
      ("sim-log-file-test-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::remove_all(directory);
  SetServerDirectory(directory.string());
  EnableFileLog();

  const auto& sinks = GetLogSinks();
  ASSERT_EQ(sinks.size(), 2U);
  HostLogger()->critical("Config load failed; plugin is safely disabled: {}", "bad file");
  HostLogger()->flush();

  std::ifstream file(directory / "ArkApi" / "Logs" / "ArkApi.log");
  ASSERT_TRUE(file.is_open());
  std::stringstream contents;
  contents << file.rdbuf();
  EXPECT_NE(contents.str().find("[AsaApi] [critical] Config load failed; plugin is safely disabled: bad file\n"),
            std::string::npos)
      << contents.str();
  ASSERT_EQ(LogLines().size(), 1U);
  EXPECT_EQ(LogLines()[0].line + "\n", contents.str());
  // The sink keeps the file open until the process ends, and Windows does
  // not remove an open file: there the folder stays behind in the temp folder.
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

}  // namespace
}  // namespace sim::testing
