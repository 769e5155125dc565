// ParseConfig on whole documents: every message an operator can get, which
// mistake is reported when a document holds several, the boundaries of every
// range, and documents that must be accepted with exactly the values given.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config/config.h"
#include "config/config_parser.h"
#include "config_printers.h"

namespace BrackwaterKit {
namespace {

// One row of the refusal table: the document goes through nlohmann::json::parse and then
// ParseConfig, and the parser must throw std::invalid_argument whose what() is exactly message.
struct RefusedCase {
  // Becomes the parameter part of the test name through the lambda passed to each instantiation,
  // so it must hold only letters, digits or underscores and be unique within one instantiation;
  // "Array" can appear under both TopLevel and General because the suite prefix differs.
  const char* label;
  // Must be valid JSON text, because it is parsed before ParseConfig is called; a malformed row
  // throws nlohmann::json::parse_error, which the catch below does not take.
  const char* document;
  // Compared with EXPECT_STREQ, so a message that only starts with this text, or adds detail after
  // it, still fails.
  const char* message;
};

// Holds no state; the five instantiations below run this single TEST_P over their own tables.
class RefusedDocuments : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedDocuments, ThrowInvalidArgumentWithTheWholeMessage) {
  // Parsing stays outside the try, so a broken row document escapes as an unexpected exception and
  // gtest reports it as an error instead of counting it as a refusal.
  const nlohmann::json document = nlohmann::json::parse(GetParam().document);
  try {
    // The returned Config is discarded; only whether and what it throws is checked.
    ParseConfig(document);
    // Reached only when ParseConfig returns normally; ADD_FAILURE records the failure without
    // aborting and prints the document that was let through.
    ADD_FAILURE() << "accepted " << GetParam().document;
  } catch (const std::invalid_argument& error) {
    // Only std::invalid_argument (or a type derived from it) lands here; any other exception
    // leaves the test body and gtest marks the case as failed.
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    TopLevel, RefusedDocuments,
    testing::Values(RefusedCase{"Array", "[]", "config.json must contain a JSON object"},
                    RefusedCase{"Number", "4", "config.json must contain a JSON object"},
                    RefusedCase{"String", R"("General")", "config.json must contain a JSON object"},
                    RefusedCase{"True", "true", "config.json must contain a JSON object"},
                    RefusedCase{"False", "false", "config.json must contain a JSON object"},
                    RefusedCase{"Null", "null", "config.json must contain a JSON object"},
                    RefusedCase{"SectionNameInLowerCase", R"({"general": {}})",
                                "config.json contains unknown key: general"},
                    RefusedCase{"FirstUnknownKeyInByteOrder", R"({"Zeta": 1, "Alpha": 2})",
                                "config.json contains unknown key: Alpha"},
                    // 'Z' is 0x5A and a UTF-8 lead byte is 0xC3: byte order, not a signed
                    // char order, decides which key comes first.
                    RefusedCase{"NonAsciiKeySortsAfterAscii",
                                "{\"\xC3\x9C"
                                "ber\": 1, \"Zeta\": 2}",
                                "config.json contains unknown key: Zeta"},
                    RefusedCase{"KeyReportedWithItsBytes", "{\"G\xC3\xA9n\xC3\xA9ral\": {}}",
                                "config.json contains unknown key: G\xC3\xA9n\xC3\xA9ral"},
                    RefusedCase{"FlagAtTopLevel", R"({"Enabled": true})", "config.json contains unknown key: Enabled"},
                    RefusedCase{"EmptyKey", R"({"": 1})", "config.json contains unknown key: "},
                    RefusedCase{"UnknownTopLevelKeyBeforeWrongTypeInGeneral",
                                R"({"General": {"Enabled": 1}, "zzz": 1})", "config.json contains unknown key: zzz"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.label); });

// General must be an object, and its unknown-key check runs before its values are read: Extra is
// reported over Enabled = 1. Booleans are strict, so 1, "true" and null are all refused. Enabled
// is read before DebugLogging whatever order the document writes them in.
INSTANTIATE_TEST_SUITE_P(
    General, RefusedDocuments,
    testing::Values(
        RefusedCase{"Array", R"({"General": []})", "General must be an object"},
        RefusedCase{"Boolean", R"({"General": true})", "General must be an object"},
        RefusedCase{"MultiplierInside", R"({"General": {"GrowthMultiplier": 4}})",
                    "General contains unknown key: GrowthMultiplier"},
        RefusedCase{"UnknownKeyBeforeWrongEnabled", R"({"General": {"Enabled": 1, "Extra": true}})",
                    "General contains unknown key: Extra"},
        RefusedCase{"EnabledAsNumber", R"({"General": {"Enabled": 1}})", "General.Enabled must be true or false"},
        RefusedCase{"EnabledAsString", R"({"General": {"Enabled": "true"}})", "General.Enabled must be true or false"},
        RefusedCase{"EnabledAsNull", R"({"General": {"Enabled": null}})", "General.Enabled must be true or false"},
        RefusedCase{"DebugLoggingAsNumber", R"({"General": {"DebugLogging": 0}})",
                    "General.DebugLogging must be true or false"},
        RefusedCase{"EnabledReadBeforeDebugLogging", R"({"General": {"DebugLogging": 0, "Enabled": 0}})",
                    "General.Enabled must be true or false"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.label); });

// The root GrowthMultiplier takes any JSON number inside the closed range 0.01 to 40; the accepted
// table holds both ends. The largest uint64 is still a number and fails only on range. The last
// two rows fix its place in the order: after every General error, but before anything in Advanced
// is checked.
INSTANTIATE_TEST_SUITE_P(
    GrowthMultiplier, RefusedDocuments,
    testing::Values(RefusedCase{"String", R"({"GrowthMultiplier": "4"})", "GrowthMultiplier must be a number"},
                    RefusedCase{"Boolean", R"({"GrowthMultiplier": true})", "GrowthMultiplier must be a number"},
                    RefusedCase{"Null", R"({"GrowthMultiplier": null})", "GrowthMultiplier must be a number"},
                    RefusedCase{"JustAbove40", R"({"GrowthMultiplier": 40.000000001})",
                                "GrowthMultiplier must be between 0.01 and 40.0"},
                    RefusedCase{"JustBelowOneHundredth", R"({"GrowthMultiplier": 0.009999999})",
                                "GrowthMultiplier must be between 0.01 and 40.0"},
                    RefusedCase{"Zero", R"({"GrowthMultiplier": 0})", "GrowthMultiplier must be between 0.01 and 40.0"},
                    RefusedCase{"Negative", R"({"GrowthMultiplier": -4})",
                                "GrowthMultiplier must be between 0.01 and 40.0"},
                    RefusedCase{"HugeInteger", R"({"GrowthMultiplier": 18446744073709551615})",
                                "GrowthMultiplier must be between 0.01 and 40.0"},
                    RefusedCase{"CheckedBeforeAdvanced", R"({"GrowthMultiplier": 0, "Advanced": {"x": 1}})",
                                "GrowthMultiplier must be between 0.01 and 40.0"},
                    RefusedCase{"CheckedAfterGeneral", R"({"GrowthMultiplier": 0, "General": {"Enabled": "no"}})",
                                "General.Enabled must be true or false"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.label); });

// Advanced runs in three passes: the three Override flags are type-checked in a fixed order, then
// the three numbers are, and only then are the ranges checked, again chance, cooldown, healing. A
// range is enforced even when its Override flag is false, as SurgeChanceAbove1WithOverrideOff
// shows. The bounds are inclusive: 0 to 1, 0 to 86400 and 0 to 1000000000.
INSTANTIATE_TEST_SUITE_P(
    Advanced, RefusedDocuments,
    testing::Values(
        RefusedCase{"Null", R"({"Advanced": null})", "Advanced must be an object"},
        RefusedCase{"UnknownKey", R"({"Advanced": {"surgeChance": 0.5}})",
                    "Advanced contains unknown key: surgeChance"},
        RefusedCase{"OverrideSurgeChanceNotBoolean", R"({"Advanced": {"OverrideSurgeChance": 1}})",
                    "Advanced.OverrideSurgeChance must be true or false"},
        RefusedCase{"OverrideSurgeCooldownNotBoolean", R"({"Advanced": {"OverrideSurgeCooldown": "yes"}})",
                    "Advanced.OverrideSurgeCooldown must be true or false"},
        RefusedCase{"OverrideHealingRequirementNotBoolean", R"({"Advanced": {"OverrideHealingRequirement": []}})",
                    "Advanced.OverrideHealingRequirement must be true or false"},
        RefusedCase{"SurgeChanceNotNumber", R"({"Advanced": {"SurgeChance": "0.5"}})",
                    "Advanced.SurgeChance must be a number"},
        RefusedCase{"SurgeCooldownSecondsNotNumber", R"({"Advanced": {"SurgeCooldownSeconds": [150]}})",
                    "Advanced.SurgeCooldownSeconds must be a number"},
        RefusedCase{"HealingRequiredPerSurgeNotNumber", R"({"Advanced": {"HealingRequiredPerSurge": {}}})",
                    "Advanced.HealingRequiredPerSurge must be a number"},
        RefusedCase{"FlagsReadInTheirOrder",
                    R"({"Advanced": {"OverrideHealingRequirement": 0, "OverrideSurgeCooldown": 0}})",
                    "Advanced.OverrideSurgeCooldown must be true or false"},
        RefusedCase{"FlagsReadBeforeNumbers", R"({"Advanced": {"SurgeChance": "x", "OverrideHealingRequirement": 0}})",
                    "Advanced.OverrideHealingRequirement must be true or false"},
        RefusedCase{"NumbersReadInTheirOrder",
                    R"({"Advanced": {"HealingRequiredPerSurge": "y", "SurgeCooldownSeconds": "x"}})",
                    "Advanced.SurgeCooldownSeconds must be a number"},
        RefusedCase{"AllReadsBeforeAnyRange", R"({"Advanced": {"SurgeChance": 2, "HealingRequiredPerSurge": "y"}})",
                    "Advanced.HealingRequiredPerSurge must be a number"},
        RefusedCase{"SurgeChanceAbove1WithOverrideOff",
                    R"({"Advanced": {"OverrideSurgeChance": false, "SurgeChance": 2}})",
                    "Advanced.SurgeChance must be between 0.0 and 1.0"},
        RefusedCase{"SurgeChanceJustAbove1", R"({"Advanced": {"SurgeChance": 1.0000001}})",
                    "Advanced.SurgeChance must be between 0.0 and 1.0"},
        RefusedCase{"SurgeChanceNegative", R"({"Advanced": {"SurgeChance": -0.001}})",
                    "Advanced.SurgeChance must be between 0.0 and 1.0"},
        RefusedCase{"CooldownJustAbove", R"({"Advanced": {"SurgeCooldownSeconds": 86400.5}})",
                    "Advanced.SurgeCooldownSeconds must be between 0 and 86400"},
        RefusedCase{"CooldownNegative", R"({"Advanced": {"SurgeCooldownSeconds": -1}})",
                    "Advanced.SurgeCooldownSeconds must be between 0 and 86400"},
        RefusedCase{"HealingHalfAUnitAbove", R"({"Advanced": {"HealingRequiredPerSurge": 1000000000.5}})",
                    "Advanced.HealingRequiredPerSurge must be between 0 and 1000000000"},
        RefusedCase{"HealingNegative", R"({"Advanced": {"HealingRequiredPerSurge": -0.5}})",
                    "Advanced.HealingRequiredPerSurge must be between 0 and 1000000000"},
        RefusedCase{"ChanceRangeBeforeCooldownRange", R"({"Advanced": {"SurgeCooldownSeconds": -1, "SurgeChance": 2}})",
                    "Advanced.SurgeChance must be between 0.0 and 1.0"},
        RefusedCase{"CooldownRangeBeforeHealingRange",
                    R"({"Advanced": {"HealingRequiredPerSurge": -1, "SurgeCooldownSeconds": -1}})",
                    "Advanced.SurgeCooldownSeconds must be between 0 and 86400"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.label); });

// Commands is checked only after every Advanced range, so a non-object Commands loses to
// SurgeChance = 2. The order inside it is: RequireAdmin type, Reload type, Status type, Reload
// name rules, Status name rules, then the comparison of the two names ignoring ASCII case. A
// missing name keeps its default before the comparison, so Status "brackwaterkit.reload" clashes
// with the default Reload.
INSTANTIATE_TEST_SUITE_P(
    Commands, RefusedDocuments,
    testing::Values(
        RefusedCase{"NotAnObject", R"({"Commands": "BrackwaterKit.Reload"})", "Commands must be an object"},
        RefusedCase{"NotAnObjectReportedAfterAdvancedRanges", R"({"Commands": 1, "Advanced": {"SurgeChance": 2}})",
                    "Advanced.SurgeChance must be between 0.0 and 1.0"},
        RefusedCase{"UnknownKey", R"({"Commands": {"Reload": "BrackwaterKit.R", "Chat": true}})",
                    "Commands contains unknown key: Chat"},
        RefusedCase{"RequireAdminNotBoolean", R"({"Commands": {"RequireAdmin": "yes"}})",
                    "Commands.RequireAdmin must be true or false"},
        RefusedCase{"ReloadNotString", R"({"Commands": {"Reload": 5}})", "Commands.Reload must be a string"},
        RefusedCase{"StatusNotString", R"({"Commands": {"Status": false}})", "Commands.Status must be a string"},
        RefusedCase{"RequireAdminReadBeforeNames", R"({"Commands": {"Reload": 5, "RequireAdmin": 1}})",
                    "Commands.RequireAdmin must be true or false"},
        RefusedCase{"ReloadTypeBeforeStatusType", R"({"Commands": {"Status": 1, "Reload": 5}})",
                    "Commands.Reload must be a string"},
        RefusedCase{"StatusTypeBeforeReloadRules", R"({"Commands": {"Status": 1, "Reload": ""}})",
                    "Commands.Status must be a string"},
        RefusedCase{"ReloadEmpty", R"({"Commands": {"Reload": ""}})",
                    "Commands.Reload must contain 1 to 64 characters"},
        RefusedCase{"ReloadWithoutPrefix", R"({"Commands": {"Reload": "Reload"}})",
                    "Commands.Reload must start with BrackwaterKit."},
        RefusedCase{"ReloadWithSpace", R"({"Commands": {"Reload": "BrackwaterKit.Re load"}})",
                    "Commands.Reload may contain only letters, numbers, period, underscore, and "
                    "hyphen"},
        RefusedCase{"StatusWithNonAsciiLetter", "{\"Commands\": {\"Status\": \"BrackwaterKit.St\xC3\xA4tus\"}}",
                    "Commands.Status may contain only letters, numbers, period, underscore, and "
                    "hyphen"},
        RefusedCase{"ReloadRulesBeforeStatusRules", R"({"Commands": {"Status": "", "Reload": "Reload"}})",
                    "Commands.Reload must start with BrackwaterKit."},
        RefusedCase{"NamesDifferOnlyInCase",
                    R"({"Commands": {"Reload": "BrackwaterKit.Go", "Status": "BRACKWATERKIT.go"}})",
                    "Commands.Reload and Commands.Status must be different"},
        RefusedCase{"StatusEqualsTheDefaultReload", R"({"Commands": {"Status": "brackwaterkit.reload"}})",
                    "Commands.Reload and Commands.Status must be different"},
        RefusedCase{"NameRulesBeforeEquality",
                    R"({"Commands": {"Reload": "BrackwaterKit.A B", "Status": "BrackwaterKit.A B"}})",
                    "Commands.Reload may contain only letters, numbers, period, underscore, and "
                    "hyphen"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.label); });

// One row of the acceptance table: the document must parse into the defaults, changed only by
// expectedChanges.
struct AcceptedCase {
  const char* label;
  const char* document;
  std::function<void(Config&)> expectedChanges;  // applied to the defaults
};

// No state; the one instantiation below feeds every row to the single TEST_P.
class AcceptedDocuments : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedDocuments, YieldTheDefaultsWithExactlyTheGivenValues) {
  // Starts from the default-constructed Config, the same value kDefaults pins in
  // config_model_test.
  Config expected;
  // A lambda that does nothing means the document must leave every default untouched.
  GetParam().expectedChanges(expected);
  // Config's operator== compares every field exactly, so a parser that rounded, clamped or trimmed
  // a value, or set an extra field, fails here.
  EXPECT_EQ(ParseConfig(nlohmann::json::parse(GetParam().document)), expected);
}

// Rows cover each inclusive range end, integers and exponent forms read as doubles, and names kept
// exactly as written. "BrackwaterKit." is 14 bytes, so a 64-byte name has 50 bytes after it. The
// prefix is matched without regard to ASCII case, as NameKeepsItsCase shows.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedDocuments,
    testing::Values(
        AcceptedCase{"EmptyObject", "{}", [](Config&) {}},
        AcceptedCase{"EmptySections", R"({"General": {}, "Advanced": {}, "Commands": {}})", [](Config&) {}},
        AcceptedCase{"Multiplier40", R"({"GrowthMultiplier": 40})", [](Config& c) { c.GrowthMultiplier = 40.0; }},
        AcceptedCase{"MultiplierOneHundredth", R"({"GrowthMultiplier": 0.01})",
                     [](Config& c) { c.GrowthMultiplier = 0.01; }},
        AcceptedCase{"MultiplierWithExponent", R"({"GrowthMultiplier": 2.5e1})",
                     [](Config& c) { c.GrowthMultiplier = 25.0; }},
        AcceptedCase{"SurgeChanceInteger1", R"({"Advanced": {"SurgeChance": 1}})",
                     [](Config& c) { c.SurgeChance = 1.0; }},
        AcceptedCase{"SurgeChanceZero", R"({"Advanced": {"SurgeChance": 0}})", [](Config& c) { c.SurgeChance = 0.0; }},
        AcceptedCase{"CooldownFraction", R"({"Advanced": {"SurgeCooldownSeconds": 5.5}})",
                     [](Config& c) { c.SurgeCooldownSeconds = 5.5; }},
        AcceptedCase{"CooldownBounds", R"({"Advanced": {"SurgeCooldownSeconds": 86400}})",
                     [](Config& c) { c.SurgeCooldownSeconds = 86400.0; }},
        AcceptedCase{"CooldownZero", R"({"Advanced": {"SurgeCooldownSeconds": 0}})",
                     [](Config& c) { c.SurgeCooldownSeconds = 0.0; }},
        AcceptedCase{"HealingBillion", R"({"Advanced": {"HealingRequiredPerSurge": 1000000000}})",
                     [](Config& c) { c.HealingRequiredPerSurge = 1000000000.0; }},
        AcceptedCase{"HealingZero", R"({"Advanced": {"HealingRequiredPerSurge": 0}})",
                     [](Config& c) { c.HealingRequiredPerSurge = 0.0; }},
        AcceptedCase{"NameIsThePrefixAlone", R"({"Commands": {"Reload": "BrackwaterKit."}})",
                     [](Config& c) { c.Commands.Reload = "BrackwaterKit."; }},
        AcceptedCase{"NameKeepsItsCase", R"({"Commands": {"Status": "BRACKWATERKIT.STATE"}})",
                     [](Config& c) { c.Commands.Status = "BRACKWATERKIT.STATE"; }},
        AcceptedCase{
            "SixtyFourByteName",
            R"({"Commands": {"Reload": "BrackwaterKit.xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"}})",
            [](Config& c) { c.Commands.Reload = "BrackwaterKit.xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"; }},
        AcceptedCase{"EveryKeySet", R"({
            "General": {"Enabled": false, "DebugLogging": true},
            "GrowthMultiplier": 2.25,
            "Advanced": {
              "OverrideSurgeChance": true, "SurgeChance": 0.75,
              "OverrideSurgeCooldown": true, "SurgeCooldownSeconds": 30.5,
              "OverrideHealingRequirement": true, "HealingRequiredPerSurge": 12.5
            },
            "Commands": {"RequireAdmin": false, "Reload": "BrackwaterKit.R", "Status": "BrackwaterKit.S"}
          })",
                     [](Config& c) {
                       // Every field gets a value different from its default, so a value stored in
                       // the wrong field, or a key that was read and then dropped, makes the
                       // comparison fail.
                       c.Enabled = false;
                       c.DebugLogging = true;
                       c.GrowthMultiplier = 2.25;
                       c.OverrideSurgeChance = true;
                       c.SurgeChance = 0.75;
                       c.OverrideSurgeCooldown = true;
                       c.SurgeCooldownSeconds = 30.5;
                       c.OverrideHealingRequirement = true;
                       c.HealingRequiredPerSurge = 12.5;
                       // Positional initialisation relies on the member order RequireAdmin,
                       // Reload, Status, the same order kDefaults' designated initialisers must
                       // follow.
                       c.Commands = CommandConfig{false, "BrackwaterKit.R", "BrackwaterKit.S"};
                     }}),
    [](const testing::TestParamInfo<AcceptedCase>& info) { return std::string(info.param.label); });

// The parser never delivers a non-finite number, so the guard is reached only
// by values built in code.
TEST(ReadNumber, RefusesValuesThatAreNotFinite) {
  // NaN, positive and negative infinity; each must be refused on its own.
  for (const double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
    // Tags any failure with the value, since all three iterations run the same statements.
    SCOPED_TRACE(value);
    try {
      // Calls ReadNumber directly on a json holding the double. The name argument appears only in
      // the message, so any name works.
      ReadNumber(nlohmann::json(value), "Advanced.SurgeChance");
      ADD_FAILURE() << "accepted a value that is not finite";
    } catch (const std::invalid_argument& error) {
      // The message is the given name followed by " must be finite".
      EXPECT_STREQ(error.what(), "Advanced.SurgeChance must be finite");
    }
  }
}

// nlohmann::json stores numbers as signed, unsigned or floating values; ReadNumber must turn each
// kind into a double.
TEST(ReadNumber, ConvertsEveryKindOfJsonNumber) {
  // A negative integer literal is stored as a signed integer.
  EXPECT_EQ(ReadNumber(nlohmann::json(-3), "n"), -3.0);
  // A std::uint64_t is stored as unsigned. 2^60 is a power of two and fits a double exactly, so
  // exact equality with ldexp(1.0, 60) holds.
  EXPECT_EQ(ReadNumber(nlohmann::json(std::uint64_t{1} << 60), "n"), std::ldexp(1.0, 60));
  // 0.125 is 1/8, which is exact in binary, so no rounding can affect the comparison.
  EXPECT_EQ(ReadNumber(nlohmann::json(0.125), "n"), 0.125);
  // Past 2^53 an integer becomes the nearest double.
  EXPECT_EQ(ReadNumber(nlohmann::json::parse("9007199254740993"), "n"), 9007199254740992.0);
}

}  // namespace
}  // namespace BrackwaterKit
