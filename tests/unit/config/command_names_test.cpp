// The command-name rules (each rule, its boundary, and which rule wins when a
// name breaks several) and the comparison that keeps a reload from moving the
// registered names.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "config/command_names.h"

namespace BrackwaterKit {
namespace {

// "BrackwaterKit." followed by 'x' up to `length` bytes in all.
std::string PrefixedName(std::size_t length) {
  std::string name = "BrackwaterKit.";
  // "BrackwaterKit." is 14 bytes, so a length of 64 adds 50 'x' bytes and a length of 65 adds 51.
  name.resize(length, 'x');
  return name;
}

struct NameCase {
  const char* label;
  std::string name;
  // Appended to the setting name to give the expected message.
  const char* expectedSuffix;  // null: the name is accepted
};

class CommandNameRules : public testing::TestWithParam<NameCase> {};

// A name that breaks several rules reports only the one checked first: length, then prefix, then
// characters.
TEST_P(CommandNameRules, AcceptOrReportTheEarliestBrokenRule) {
  const NameCase& testCase = GetParam();
  if (testCase.expectedSuffix == nullptr) {
    EXPECT_NO_THROW(ValidateCommandName(testCase.name, "Commands.Reload"));
    return;
  }
  try {
    ValidateCommandName(testCase.name, "Commands.Reload");
    // Reached only if the rules let the name through.
    ADD_FAILURE() << "accepted \"" << testCase.name << "\"";
  } catch (const std::invalid_argument& error) {
    EXPECT_EQ(error.what(), std::string("Commands.Reload") + testCase.expectedSuffix);
  }
}

constexpr const char* kLength = " must contain 1 to 64 characters";
constexpr const char* kPrefix = " must start with BrackwaterKit.";
constexpr const char* kCharacters = " may contain only letters, numbers, period, underscore, and hyphen";

// The prefix is matched without regard to ASCII case. The non-ASCII literal is split so that "ad"
// is not read as part of the \xB6 escape. The NUL case gives its length of 17, so the NUL and the
// x after it are kept.
INSTANTIATE_TEST_SUITE_P(Table, CommandNameRules,
                         testing::Values(NameCase{"Default", "BrackwaterKit.Reload", nullptr},
                                         NameCase{"PrefixAlone", "BrackwaterKit.", nullptr},
                                         NameCase{"PrefixInCapitals", "BRACKWATERKIT.RELOAD", nullptr},
                                         NameCase{"PrefixInLowerCase", "brackwaterkit.reload", nullptr},
                                         NameCase{"EveryAllowedKindOfByte", "BrackwaterKit.Az09._-", nullptr},
                                         NameCase{"SixtyFourBytes", PrefixedName(64), nullptr},
                                         NameCase{"SixtyFiveBytes", PrefixedName(65), kLength},
                                         NameCase{"Empty", "", kLength},
                                         NameCase{"TooLongWithoutPrefixReportsLength", std::string(70, 'r'), kLength},
                                         NameCase{"NoPrefix", "Reload", kPrefix},
                                         NameCase{"PrefixWithoutPeriod", "BrackwaterKit", kPrefix},
                                         NameCase{"PrefixNotAtTheStart", "x.BrackwaterKit.Reload", kPrefix},
                                         NameCase{"BadBytesWithoutPrefixReportsPrefix", "Reload now!", kPrefix},
                                         NameCase{"Space", "BrackwaterKit.Re load", kCharacters},
                                         NameCase{"NonAsciiLetter",
                                                  "BrackwaterKit.Rel\xC3\xB6"
                                                  "ad",
                                                  kCharacters},
                                         NameCase{"NulByte", std::string("BrackwaterKit.R\0x", 17), kCharacters},
                                         NameCase{"Slash", "BrackwaterKit.Re/load", kCharacters}),
                         [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

// The message opens with the setting name that was passed in, not with a fixed one.
TEST(CommandNameRules, MessageNamesTheSettingItWasGiven) {
  try {
    ValidateCommandName("Status", "Commands.Status");
    FAIL() << "accepted a name without the prefix";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Commands.Status must start with BrackwaterKit.");
  }
}

TEST(AsciiCaseFolding, LowersOnlyAsciiCapitals) {
  // '@' and '[' sit just outside A to Z, and '`' and '{' just outside a to z, so none of them
  // change. Only the ASCII capitals are lowered, and the two-byte UTF-8 letter is left as it is.
  EXPECT_EQ(FoldAsciiCase("BrackwaterKit.Z@[`{\xC3\x96"), "brackwaterkit.z@[`{\xC3\x96");
  EXPECT_TRUE(EqualIgnoringAsciiCase("BrackwaterKit.A", "BRACKWATERKIT.a"));
  // A trailing space makes the names differ, because only letter case is ignored.
  EXPECT_FALSE(EqualIgnoringAsciiCase("BrackwaterKit.A", "BrackwaterKit.A "));
  // 0xD6 and 0xF6 are Latin-1 capital and small O with diaeresis: not ASCII,
  // so not folded.
  EXPECT_FALSE(EqualIgnoringAsciiCase("BrackwaterKit.\xD6", "BrackwaterKit.\xF6"));
}

struct SameNamesCase {
  const char* label;
  CommandConfig loaded;
  bool same;
};

class SameCommandNamesTable : public testing::TestWithParam<SameNamesCase> {};

TEST_P(SameCommandNamesTable, ComparesEachNameWithItsOwnCounterpart) {
  const CommandConfig registered;  // the default names, RequireAdmin true
  EXPECT_EQ(SameCommandNames(registered, GetParam().loaded), GetParam().same);
}

// Each aggregate lists RequireAdmin, then the reload name, then the status name. Swapped names
// fail because each name is compared only with its own counterpart.
INSTANTIATE_TEST_SUITE_P(
    Table, SameCommandNamesTable,
    testing::Values(
        SameNamesCase{"Identical", CommandConfig{}, true},
        SameNamesCase{"DifferentLetterCase", CommandConfig{true, "brackwaterkit.reload", "BrackwaterKit.STATUS"}, true},
        SameNamesCase{"RequireAdminIsNotCompared", CommandConfig{false, "BrackwaterKit.Reload", "BrackwaterKit.Status"},
                      true},
        SameNamesCase{"ReloadOneByteLonger", CommandConfig{true, "BrackwaterKit.Reload2", "BrackwaterKit.Status"},
                      false},
        SameNamesCase{"StatusChanged", CommandConfig{true, "BrackwaterKit.Reload", "BrackwaterKit.State"}, false},
        SameNamesCase{"NamesSwapped", CommandConfig{true, "BrackwaterKit.Status", "BrackwaterKit.Reload"}, false}),
    [](const testing::TestParamInfo<SameNamesCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace BrackwaterKit
