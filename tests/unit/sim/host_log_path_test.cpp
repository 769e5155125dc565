// Where the host keeps its log file: the StaticLogPath of the host's own
// config.json when it names one, else logs/ArkApi_<pid>_<date>_<hh-mm>.log
// in the server directory; a config.json that cannot be read is refused by
// name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include <Logger/spdlog/details/os.h>

#include "sim/host/host_log.h"
#include "tests/support/host_log.h"
#include "tests/support/platform.h"

namespace sim::testing {
namespace {

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class HostLogPathTest : public ::testing::Test {
 protected:
  ~HostLogPathTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  std::filesystem::path ConfigFile() const { return directory_ / "config.json"; }
  void WriteConfig(const std::string& text) const { std::ofstream(ConfigFile(), std::ios::binary) << text; }

  const std::filesystem::path directory_ = testsupport::MakeTempDirectory("host-log-path");
};

struct ConfigCase {
  const char* name;
  std::optional<std::string> json;  // none: no config.json
  std::string staticLogPath;        // when it is read
  std::string error;                // after "<file>: " when it is refused
  friend void PrintTo(const ConfigCase& value, std::ostream* out) { *out << value.name; }
};

class StaticLogPathTest : public HostLogPathTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(StaticLogPathTest, ReadsTheSettingOrRefusesTheFileByName) {
  const ConfigCase& config = GetParam();
  if (config.json) {
    WriteConfig(*config.json);
  }
  if (config.error.empty()) {
    EXPECT_EQ(StaticLogPath(ConfigFile()), config.staticLogPath);
    return;
  }
  try {
    StaticLogPath(ConfigFile());
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(error.what(), Utf8(ConfigFile()) + ": " + config.error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Configs, StaticLogPathTest,
    ::testing::Values(
        ConfigCase{"NoFile", std::nullopt, "", ""}, ConfigCase{"NoSettings", R"({"other": 1})", "", ""},
        ConfigCase{"NoKey", R"({"settings": {"AutomaticPluginReloading": true}})", "", ""},
        ConfigCase{"Named", R"({"settings": {"StaticLogPath": "D:/Logs/server.log", "Other": 2}})",
                   "D:/Logs/server.log", ""},
        ConfigCase{"NotJson", R"({"settings": )", "",
                   "[json.exception.parse_error.101] parse error at line 1, column 14: syntax error while parsing "
                   "value - unexpected end of input; expected '[', '{', or a literal"},
        ConfigCase{"SettingsNotAnObject", R"({"settings": ["StaticLogPath"]})", "", "\"settings\" is not an object"},
        ConfigCase{"PathNotText", R"({"settings": {"StaticLogPath": 7}})", "",
                   "[json.exception.type_error.302] type must be string, but is number"}),
    [](const ::testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

TEST_F(HostLogPathTest, WithoutAStaticPathTheFileIsNamedForTheProcessAndItsStartUnderLogs) {
  const std::string prefix = Utf8(directory_) + "/logs/ArkApi_" + std::to_string(spdlog::details::os::pid()) + "_";
  const std::time_t before = std::time(nullptr);
  const std::string path = HostLogFilePath(Utf8(directory_));
  const std::time_t after = std::time(nullptr);
  EXPECT_THAT(path, ::testing::AnyOf(prefix + testsupport::HostLogStartStamp(before) + ".log",
                                     prefix + testsupport::HostLogStartStamp(after) + ".log"));
}

TEST_F(HostLogPathTest, ARelativeStaticPathIsTakenFromTheServerDirectory) {
  WriteConfig(R"({"settings": {"StaticLogPath": "custom/host.log"}})");
  EXPECT_EQ(std::filesystem::path(HostLogFilePath(Utf8(directory_))), directory_ / "custom" / "host.log");
}

TEST_F(HostLogPathTest, AnAbsoluteStaticPathIsUsedAsItIs) {
  const std::filesystem::path elsewhere = directory_ / "elsewhere" / "host.log";
  WriteConfig(nlohmann::json{{"settings", {{"StaticLogPath", Utf8(elsewhere)}}}}.dump());
  EXPECT_EQ(std::filesystem::path(HostLogFilePath(Utf8(directory_))), elsewhere);
}

}  // namespace
}  // namespace sim::testing
