// The host's own config.json, read once at start: every setting the host
// takes from it, the defaults when it or its "settings" is missing, and a
// file that cannot be taken refused by name.
#include "sim/server/host_settings.h"

#if !defined(_WIN32)
#  include <sys/stat.h>  // mkfifo
#endif

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "sim/server/module_files.h"
#include "tests/support/server_directory.h"

namespace simserver {
namespace {

// One row of the table: a config.json to write or none, and either the settings it must yield or
// the error text it must raise. An empty error means the file is expected to be read.
struct SettingsCase {
  const char* name;
  std::optional<std::string> json;  // none: no config.json
  HostSettings expected;            // when it is read
  std::string error;                // after "<file>: " when it is refused
  friend void PrintTo(const SettingsCase& value, std::ostream* out) { *out << value.name; }
};

// gtest builds a new fixture, and so a new server_, for every case, so a file written by one case
// is not seen by the next.
class HostSettingsTest : public ::testing::TestWithParam<SettingsCase> {
 protected:
  // The file whose displayed path every expected error message begins with.
  std::filesystem::path ConfigFile() const { return server_.Root() / "config.json"; }

  testsupport::TempServerDirectory server_;
};

TEST_P(HostSettingsTest, ReadsEverySettingOrRefusesTheFileByName) {
  const SettingsCase& c = GetParam();
  // With no json the directory stays without config.json, and the case expects default
  // HostSettings.
  if (c.json) {
    // Binary mode writes the text byte for byte, with no newline translation.
    std::ofstream(ConfigFile(), std::ios::binary) << *c.json;
  }
  // Only these four settings are compared, field by field, rather than the whole struct.
  if (c.error.empty()) {
    const HostSettings settings = ReadHostSettings(server_.Root());
    EXPECT_EQ(settings.staticLogPath, c.expected.staticLogPath);
    EXPECT_EQ(settings.automaticPluginReloading, c.expected.automaticPluginReloading);
    EXPECT_EQ(settings.automaticPluginReloadSeconds, c.expected.automaticPluginReloadSeconds);
    EXPECT_EQ(settings.saveWorldBeforePluginReload, c.expected.saveWorldBeforePluginReload);
    return;
  }
  try {
    ReadHostSettings(server_.Root());
    // Reached only when ReadHostSettings returned instead of throwing.
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    // The message must be the file's displayed path, then ": ", then the case's own text.
    EXPECT_EQ(error.what(), DisplayPath(ConfigFile()) + ": " + c.error);
  }
}

// The seconds end up within 1..86400: 0.2 reads as 1 and 1e12 as 86400. The unknown keys "other"
// and "Other" are passed over without error. Each case is reported under its name field, e.g.
// Configs/HostSettingsTest.ReadsEverySettingOrRefusesTheFileByName/SecondsAtLeastOne.
INSTANTIATE_TEST_SUITE_P(
    Configs, HostSettingsTest,
    ::testing::Values(
        SettingsCase{"NoFile", std::nullopt, {}, ""}, SettingsCase{"NoSettings", R"({"other": 1})", {}, ""},
        SettingsCase{"EverySetting",
                     R"({"settings": {"StaticLogPath": "D:/Logs/server.log", "AutomaticPluginReloading": true,
                                      "AutomaticPluginReloadSeconds": 30, "SaveWorldBeforePluginReload": false,
                                      "Other": 2}})",
                     {.automaticPluginReloading = true,
                      .automaticPluginReloadSeconds = 30,
                      .saveWorldBeforePluginReload = false,
                      .staticLogPath = "D:/Logs/server.log"},
                     ""},
        SettingsCase{"SecondsAtLeastOne",
                     R"({"settings": {"AutomaticPluginReloadSeconds": 0.2}})",
                     {.automaticPluginReloadSeconds = 1},
                     ""},
        SettingsCase{"SecondsAtMostADay",
                     R"({"settings": {"AutomaticPluginReloadSeconds": 1e12}})",
                     {.automaticPluginReloadSeconds = 86400},
                     ""},
        SettingsCase{"NotJson",
                     R"({"settings": )",
                     {},
                     "[json.exception.parse_error.101] parse error at line 1, column 14: syntax error while parsing "
                     "value - unexpected end of input; expected '[', '{', or a literal"},
        SettingsCase{"SettingsNotAnObject", R"({"settings": ["StaticLogPath"]})", {}, "\"settings\" is not an object"},
        SettingsCase{"PathNotText",
                     R"({"settings": {"StaticLogPath": 7}})",
                     {},
                     "[json.exception.type_error.302] type must be string, but is number"},
        SettingsCase{"ReloadingNotBoolean",
                     R"({"settings": {"AutomaticPluginReloading": 1}})",
                     {},
                     "settings.AutomaticPluginReloading must be true or false"},
        SettingsCase{"SecondsNotNumber",
                     R"({"settings": {"AutomaticPluginReloadSeconds": "5"}})",
                     {},
                     "settings.AutomaticPluginReloadSeconds must be a number"},
        SettingsCase{"SaveNotBoolean",
                     R"({"settings": {"SaveWorldBeforePluginReload": null}})",
                     {},
                     "settings.SaveWorldBeforePluginReload must be true or false"}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// A kind of filesystem object put where config.json belongs; make creates it at the path it is
// given.
struct NotARegularFile {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
  friend void PrintTo(const NotARegularFile& value, std::ostream* out) { *out << value.name; }
};

// Outside the macro: a directive inside macro arguments is undefined.
const NotARegularFile kNotARegularFile[] = {
    NotARegularFile{"Directory", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }},
#if !defined(_WIN32)  // FIFOs are POSIX's
    // Refused at once: opening it for reading must not wait for a writer.
    NotARegularFile{"Fifo", [](const std::filesystem::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
#endif
};

class HostConfigNotARegularFile : public ::testing::TestWithParam<NotARegularFile> {};

// A local directory, not a fixture, since this suite needs no shared helpers.
TEST_P(HostConfigNotARegularFile, IsRefusedByName) {
  const testsupport::TempServerDirectory server;
  const std::filesystem::path file = server.Root() / "config.json";
  // The object now sits at the config.json path, so reading must fail on its kind before any
  // content is parsed.
  GetParam().make(file);
  try {
    ReadHostSettings(server.Root());
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    // Unlike the refusals above, this message has no ": " between the path and the reason.
    EXPECT_EQ(error.what(), DisplayPath(file) + " is not a regular file");
  }
}

// ValuesIn takes the whole array, so on Windows only the Directory case runs.
INSTANTIATE_TEST_SUITE_P(Kinds, HostConfigNotARegularFile, ::testing::ValuesIn(kNotARegularFile),
                         [](const ::testing::TestParamInfo<NotARegularFile>& info) {
                           return std::string(info.param.name);
                         });

// The host's settings are a few lines: a file past 1 MiB is refused by its
// size, before a byte is read (a sparse file of 64 GiB costs nothing on disk
// and everything in memory).
TEST(HostConfigSize, UpToOneMebibyteIsReadAndAnyMoreIsRefusedByName) {
  const testsupport::TempServerDirectory server;
  const std::filesystem::path file = server.Root() / "config.json";
  const std::string settings = R"({"settings": {"AutomaticPluginReloading": true}})";
  constexpr std::uintmax_t kMebibyte = 1024 * 1024;
  // The JSON plus padding blanks come to exactly 1 MiB: kMebibyte minus the JSON's own length in
  // spaces.
  std::ofstream(file, std::ios::binary) << settings << std::string(kMebibyte - settings.size(), ' ');
  // A file of exactly 1048576 bytes is still read, so the limit includes its bound.
  EXPECT_TRUE(ReadHostSettings(server.Root()).automaticPluginReloading);
  // One byte past the limit, then 64 GiB (64 << 30 bytes); both must be refused.
  for (const std::uintmax_t size : {kMebibyte + 1, std::uintmax_t{64} << 30}) {
    // Growing the file appends zero bytes after the blanks, so only the size check can refuse it
    // before parsing.
    std::filesystem::resize_file(file, size);
    try {
      ReadHostSettings(server.Root());
      ADD_FAILURE() << size << " bytes read";
    } catch (const std::runtime_error& error) {
      // The limit is named both in bytes and in MiB, after the displayed path.
      EXPECT_EQ(error.what(), DisplayPath(file) + " is larger than 1048576 bytes (1 MiB)");
    }
  }
}

}  // namespace
}  // namespace simserver
