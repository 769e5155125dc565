// The plugin's logger on every sink the server's host has: the ring, the
// log file and the console. Each gets the plugin's lines in the plugin's
// pattern, each line ended once, and the logger's flush at info reaches the
// file. Its own executable: the host's sinks are fixed once per process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <API/ARK/Ark.h>
#include "support/plugin_logger.h"
#include "tests/support/platform.h"
#include "tests/support/sim_observations.h"

namespace {

using BrackwaterKit::CreatePluginLogger;

// The host as the server sets it up: a server directory, the log file and
// the console, before anything asks for the sinks.
class HostWithEverySink : public ::testing::Environment {
 public:
  void SetUp() override {
    directory_ = testsupport::MakeTempDirectory("plugin-logger-sinks");
    const std::u8string text = directory_.u8string();
    sim::SetServerDirectory(std::string(text.begin(), text.end()));
    sim::EnableFileLog();
    sim::EnableConsoleLog();
  }

  // The host keeps its log file open to the end of the process: Windows
  // refuses to delete it then, and the folder stays in Wine's temporary
  // folder; elsewhere nothing is left behind.
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  static std::filesystem::path LogFile() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory_ / "logs")) {
      files.push_back(entry.path());
    }
    if (files.size() != 1) {
      throw std::runtime_error("expected one log file, found " + std::to_string(files.size()));
    }
    return files[0];
  }

 private:
  static inline std::filesystem::path directory_;
};

const auto* const kHost = ::testing::AddGlobalTestEnvironment(new HostWithEverySink);

std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The console's colour codes, present when it is a terminal.
std::string WithoutColours(const std::string& text) {
  return std::regex_replace(text, std::regex("\x1b\\[[0-9;]*m"), "");
}

TEST(PluginLoggerSinksTest, EverySinkGetsThePluginsLinesInItsPatternEachEndedOnce) {
  ASSERT_EQ(GetLogSinks().size(), 3U) << "ring, file, console";
  const std::shared_ptr<spdlog::logger> logger = CreatePluginLogger();
  sim::ClearLog();
  const std::size_t fileBefore = FileText(HostWithEverySink::LogFile()).size();
  ::testing::internal::CaptureStdout();
  logger->info("started {}", 1);
  logger->critical("gone");
  const std::string console = WithoutColours(::testing::internal::GetCapturedStdout());

  const std::regex lines[] = {std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d \[BrackwaterKit\]\[info\] started 1)"),
                              std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d \[BrackwaterKit\]\[critical\] gone)")};
  const std::vector<sim::LogRecord> ring = plugintest::PluginLogRecords();
  ASSERT_EQ(ring.size(), 2U);
  for (std::size_t i = 0; i < ring.size(); ++i) {
    EXPECT_TRUE(std::regex_match(ring[i].line, lines[i])) << ring[i].line;
  }
  // The file's own line end is the platform's ("\r\n" on Windows); the
  // console is read back as text, "\n".
  EXPECT_EQ(FileText(HostWithEverySink::LogFile()).substr(fileBefore),
            ring[0].line + spdlog::details::os::eol + ring[1].line + spdlog::details::os::eol);
  EXPECT_EQ(console, ring[0].line + "\n" + ring[1].line + "\n");
}

// The file keeps lines in its buffer until a flush; the plugin's logger
// flushes at every info line, so they are in the file at once.
TEST(PluginLoggerSinksTest, ThePluginLoggersFlushAtInfoReachesTheHostsFile) {
  const std::shared_ptr<spdlog::logger> logger = CreatePluginLogger();
  logger->info("in the file at once");
  EXPECT_THAT(FileText(HostWithEverySink::LogFile()),
              ::testing::HasSubstr("[BrackwaterKit][info] in the file at once"));

  const auto& sinks = GetLogSinks();
  const auto unflushed = std::make_shared<spdlog::logger>("Unflushed", sinks.begin(), sinks.end());
  unflushed->info("waits in the buffer");
  EXPECT_THAT(FileText(HostWithEverySink::LogFile()), ::testing::Not(::testing::HasSubstr("waits in the buffer")));
}

}  // namespace
