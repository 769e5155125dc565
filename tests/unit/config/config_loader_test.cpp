// LoadConfig against a real file under a simulated server directory: where
// the file is looked for, the three kinds of failure, and what the JSON
// parser decides on its own (byte-order mark, repeated keys, syntax errors).
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config/config.h"
#include "config/config_loader.h"
#include "config_printers.h"
#include "sim/host/sim_host.h"

namespace BrackwaterKit {
namespace {

class ConfigLoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "config_loader_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    serverDirectory_ = pattern;
    sim::SetServerDirectory(serverDirectory_.string());
  }

  void TearDown() override { std::filesystem::remove_all(serverDirectory_); }

  std::filesystem::path ConfigPath() const {
    return serverDirectory_ / "ArkApi" / "Plugins" / "BrackwaterKit" / "config.json";
  }

  void WriteConfig(const std::string& text) const {
    std::filesystem::create_directories(ConfigPath().parent_path());
    std::ofstream(ConfigPath(), std::ios::binary | std::ios::trunc) << text;
  }

  std::filesystem::path serverDirectory_;
};

TEST_F(ConfigLoaderTest, FileIsLookedForInThePluginFolderOfTheServerDirectory) {
  EXPECT_EQ(ConfigFilePath(), serverDirectory_.string() + "/ArkApi/Plugins/BrackwaterKit/config.json");
}

TEST_F(ConfigLoaderTest, MissingFileIsARuntimeErrorNamingTheFullPath) {
  try {
    LoadConfig();
    FAIL() << "loaded a file that does not exist";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(error.what(),
              "Can't open config.json at " + serverDirectory_.string() + "/ArkApi/Plugins/BrackwaterKit/config.json");
  }
}

TEST_F(ConfigLoaderTest, EmptyObjectGivesANewSnapshotOfTheDefaults) {
  WriteConfig("{}\n");
  const ConfigSnapshot first = LoadConfig();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, Config{});
  EXPECT_NE(LoadConfig(), first);
}

TEST_F(ConfigLoaderTest, EveryCallReadsTheFileAfresh) {
  WriteConfig(R"({"GrowthMultiplier": 2})");
  EXPECT_EQ(LoadConfig()->GrowthMultiplier, 2.0);
  WriteConfig(R"({"GrowthMultiplier": 3})");
  EXPECT_EQ(LoadConfig()->GrowthMultiplier, 3.0);
}

TEST_F(ConfigLoaderTest, ValidationFailuresComeThroughAsInvalidArgument) {
  WriteConfig(R"({"Advanced": {"SurgeChance": 2, "OverrideSurgeChance": false}})");
  try {
    LoadConfig();
    FAIL() << "loaded an out-of-range chance";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Advanced.SurgeChance must be between 0.0 and 1.0");
  }
}

TEST_F(ConfigLoaderTest, ByteOrderMarkIsAccepted) {
  WriteConfig("\xEF\xBB\xBF{\"GrowthMultiplier\": 8}");
  EXPECT_EQ(LoadConfig()->GrowthMultiplier, 8.0);
}

TEST_F(ConfigLoaderTest, RepeatedKeyKeepsItsLaterValue) {
  WriteConfig(R"({"GrowthMultiplier": 50, "GrowthMultiplier": 2})");
  EXPECT_EQ(LoadConfig()->GrowthMultiplier, 2.0);
}

TEST_F(ConfigLoaderTest, ShippedSampleHoldsEveryDefault) {
  std::ifstream sample(BRACKWATER_DIST_DIR "/ArkApi/Plugins/BrackwaterKit/config.json", std::ios::binary);
  ASSERT_TRUE(sample.is_open());
  WriteConfig(std::string(std::istreambuf_iterator<char>(sample), {}));
  EXPECT_EQ(*LoadConfig(), Config{});
}

struct SyntaxCase {
  const char* label;
  const char* text;
};

class ConfigSyntaxErrors : public ConfigLoaderTest, public testing::WithParamInterface<SyntaxCase> {};

// The library's own exception passes through untouched: the same type and
// text that the library produces when it parses the same file itself.
TEST_P(ConfigSyntaxErrors, PassThroughAsTheLibraryReportsThem) {
  WriteConfig(GetParam().text);
  std::string expectedMessage;
  const std::type_info* expectedType = nullptr;
  try {
    std::ifstream file(ConfigPath());
    const nlohmann::json accepted = nlohmann::json::parse(file);
    FAIL() << "the library accepted the text: " << accepted;
  } catch (const nlohmann::json::exception& error) {
    expectedMessage = error.what();
    expectedType = &typeid(error);
  }

  try {
    LoadConfig();
    FAIL() << "loaded text the library refuses";
  } catch (const nlohmann::json::exception& error) {
    EXPECT_EQ(error.what(), expectedMessage);
    EXPECT_EQ(typeid(error), *expectedType);
    EXPECT_TRUE(std::string(error.what()).starts_with("[json.exception."));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ConfigSyntaxErrors,
                         testing::Values(SyntaxCase{"EmptyFile", ""}, SyntaxCase{"OnlyWhitespace", " \n\t"},
                                         SyntaxCase{"LineComment", "// settings\n{}"},
                                         SyntaxCase{"BlockComment", "{/* none */}"},
                                         SyntaxCase{"TextAfterTheObject", "{} trailing"},
                                         SyntaxCase{"SecondObject", "{}{}"},
                                         SyntaxCase{"TrailingComma", R"({"GrowthMultiplier": 4,})"},
                                         SyntaxCase{"SingleQuotes", "{'GrowthMultiplier': 4}"},
                                         SyntaxCase{"NumberTooLargeForADouble", R"({"GrowthMultiplier": 1e400})"},
                                         SyntaxCase{"NaNLiteral", R"({"GrowthMultiplier": NaN})"}),
                         [](const testing::TestParamInfo<SyntaxCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace BrackwaterKit
