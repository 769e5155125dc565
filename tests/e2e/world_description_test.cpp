// The world file: the sample parses into what the documentation promises,
// and each mistake is refused with a message naming the member at fault.
#include "sim/server/world_description.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace simserver {
namespace {

TEST(WorldDescriptionTest, TheSampleWorldHasEveryKindAndTwoPlayers) {
  const WorldDescription world = ParseWorldDescription(SampleWorldJson());
  ASSERT_EQ(world.classes.size(), 1U);
  EXPECT_EQ(world.classes[0].kind, "ptero");
  EXPECT_EQ(world.classes[0].parent, "dino");
  ASSERT_EQ(world.dinos.size(), 4U);
  EXPECT_EQ(world.dinos[0].kind, "ruzadar");
  EXPECT_EQ(world.dinos[0].count, 2);
  EXPECT_EQ(world.dinos[3].kind, "ptero");
  ASSERT_EQ(world.players.size(), 2U);
  EXPECT_TRUE(world.players[0].admin);
  EXPECT_FALSE(world.players[1].admin);
}

TEST(WorldDescriptionTest, ReadsEveryMemberOfAClass) {
  // Both classes carry every member a class may have except that the second leaves out properties
  // and defaults, and its parent "big" is the class listed just before it, which is allowed. A
  // count of 1000 is the largest a group may have, because the CountTooLarge case refuses 1001.
  const WorldDescription world = ParseWorldDescription(R"({
    "classes": [{"kind": "big", "name": "Big_C", "blueprint": "/Game/Big.Big", "parent": "ruzadar",
                 "properties": {"Weight": 12.5}, "defaults": {"EvolveSurgeChance": 0.75}},
                {"kind": "bigger", "name": "Bigger_C", "blueprint": "/Game/Bigger.Bigger", "parent": "big"}],
    "dinos": [{"kind": "bigger", "count": 1000}]})");
  ASSERT_EQ(world.classes.size(), 2U);
  const ClassDescription& big = world.classes[0];
  EXPECT_EQ(big.name, "Big_C");
  EXPECT_EQ(big.blueprint, "/Game/Big.Big");
  // Properties come back as ordered name/value pairs, so this comparison checks the order of the
  // members as well as the exact double.
  EXPECT_EQ(big.properties, (std::vector<std::pair<std::string, double>>{{"Weight", 12.5}}));
  EXPECT_EQ(big.defaults, (std::vector<std::pair<std::string, double>>{{"EvolveSurgeChance", 0.75}}));
  EXPECT_EQ(world.dinos[0].count, 1000);
  // Leaving the "players" member out gives an empty list rather than an error.
  EXPECT_TRUE(world.players.empty());
}

// A save is a world file: what it writes reads back as the same world.
TEST(WorldDescriptionTest, AWrittenDescriptionReadsBackTheSame) {
  WorldDescription world;
  // The aggregate's fields go in the order kind, name, blueprint, parent, properties, defaults.
  world.classes.push_back(
      ClassDescription{"big", "Big_C", "/Game/Big.Big", "ruzadar", {{"Weight", 12.5}}, {{"EvolveSurgeChance", 0.75}}});
  // A DinoGroup is kind, count and per-creature values. The literal is 0.08 spelled to 17
  // significant digits, so an exact comparison after the round trip shows that the writer kept
  // every digit the double needs.
  world.dinos.push_back(DinoGroup{"big", 1, {{"EvolveAmountPerSurge", 0.080000000000000002}}});
  world.dinos.push_back(DinoGroup{"raptor", 3, {}});
  world.players.push_back(PlayerDescription{"Ada", true});
  // The writer's output goes straight back into the parser, so anything the writer emits that the
  // parser refuses fails here.
  const WorldDescription read = ParseWorldDescription(WorldDescriptionJson(world));
  ASSERT_EQ(read.classes.size(), 1U);
  EXPECT_EQ(read.classes[0].name, "Big_C");
  EXPECT_EQ(read.classes[0].parent, "ruzadar");
  EXPECT_EQ(read.classes[0].properties, world.classes[0].properties);
  EXPECT_EQ(read.classes[0].defaults, world.classes[0].defaults);
  ASSERT_EQ(read.dinos.size(), 2U);
  EXPECT_EQ(read.dinos[0].values, world.dinos[0].values) << "every bit of the value";
  EXPECT_EQ(read.dinos[1].count, 3);
  // A group written with no values reads back with none, so an empty values object is a valid
  // form.
  EXPECT_TRUE(read.dinos[1].values.empty());
  ASSERT_EQ(read.players.size(), 1U);
  EXPECT_TRUE(read.players[0].admin);
}

// What JSON has no plain word for reads back too: values that are not
// finite (a NaN with its sign), a player's name that is not UTF-8, or holds
// white space a word may hold.
TEST(WorldDescriptionTest, ValuesAndNamesJsonCannotSayPlainlyReadBackTheSame) {
  // The dino values below mix quiet NaN, a negative NaN and both infinities. The refusal cases
  // show that the parser accepts these as the strings "NaN", "-NaN", "Infinity" and "-Infinity".
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  WorldDescription world;
  world.dinos.push_back(DinoGroup{"ruzadar",
                                  1,
                                  {{"EvolveAmountPerSurge", nan},
                                   {"EvolveSurgeChance", -infinity},
                                   {"EvolveSurgeHealAmount", std::copysign(nan, -1.0)},
                                   {"EvolveSurgeInterval", infinity}}});
  // The literal is split because a hex escape takes every following hex digit. Written as one
  // literal, "\xFEB" would be read as a single escape and the name would lose its separate "B".
  world.players = {PlayerDescription{"\xFF\xFE"
                                     "Bob",
                                     true},
                   PlayerDescription{"Tab\tName", false}, PlayerDescription{"Zo\xC3\xAB", false}};
  const std::string json = WorldDescriptionJson(world);
  // A name that is valid UTF-8 must appear as an ordinary JSON string in the written file.
  EXPECT_NE(json.find("\"name\": \"Zo\xC3\xAB\""), std::string::npos) << "UTF-8 stays text: " << json;
  const WorldDescription read = ParseWorldDescription(json);
  ASSERT_EQ(read.dinos.size(), 1U);
  const auto& values = read.dinos[0].values;
  ASSERT_EQ(values.size(), 4U);
  // NaN never compares equal, even to itself, so these two entries are checked with isnan and
  // signbit instead of EXPECT_EQ.
  EXPECT_TRUE(std::isnan(values[0].second) && !std::signbit(values[0].second));
  EXPECT_EQ(values[1].second, -infinity);
  EXPECT_TRUE(std::isnan(values[2].second) && std::signbit(values[2].second));
  EXPECT_EQ(values[3].second, infinity);
  ASSERT_EQ(read.players.size(), 3U);
  // Players are compared by position, so this also requires the writer and parser to keep their
  // order.
  for (std::size_t i = 0; i < read.players.size(); ++i) {
    EXPECT_EQ(read.players[i].name, world.players[i].name);
    EXPECT_EQ(read.players[i].admin, world.players[i].admin);
  }
}

// A world may hold 20,000 creatures in all, and a save of one reads back.
TEST(WorldDescriptionTest, AWorldOfTwentyThousandCreaturesReadsBackAndOneMoreIsRefused) {
  WorldDescription world;
  // There are 20000 groups of one creature each, so the total sits exactly at the world's limit.
  world.dinos.assign(20000, DinoGroup{"raptor", 1, {}});
  EXPECT_EQ(CreatureCount(ParseWorldDescription(WorldDescriptionJson(world))), 20000);
  // One more group brings the total to 20001.
  world.dinos.push_back(DinoGroup{"raptor", 1, {}});
  try {
    ParseWorldDescription(WorldDescriptionJson(world));
    ADD_FAILURE() << "accepted";
  } catch (const std::invalid_argument& error) {
    // The message names index 20000, the first group whose creatures push the total past the
    // limit, not the whole list.
    EXPECT_STREQ(error.what(), "dinos[20000]: more than 20000 creatures in the world");
  }
}

TEST(WorldDescriptionTest, AnEmptyObjectIsAnEmptyWorld) {
  // Every top-level member is optional, so "{}" is the smallest valid world.
  const WorldDescription world = ParseWorldDescription("{}");
  EXPECT_TRUE(world.classes.empty());
  EXPECT_TRUE(world.dinos.empty());
  EXPECT_TRUE(world.players.empty());
}

// Each case is a named JSON input paired with the exact what() text that ParseWorldDescription
// must throw for it.
struct BadWorld {
  // The name becomes the test's suffix through the generator at the end of the instantiation, so
  // it must use only characters allowed in a test name.
  const char* name;
  // Names the case in test listings instead of dumping its bytes.
  friend void PrintTo(const BadWorld& value, std::ostream* out) { *out << value.name; }
  const char* json;
  const char* message;
};

class WorldDescriptionRefusesTest : public ::testing::TestWithParam<BadWorld> {};

// FAIL returns from the test body, so reaching it means the input was accepted. Otherwise the
// whole message must match, including its member path.
TEST_P(WorldDescriptionRefusesTest, NamesTheMemberAtFault) {
  try {
    ParseWorldDescription(GetParam().json);
    FAIL() << "accepted";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

// These cases show the rules that are easy to miss: null is refused even as a dino value; class
// properties refuse "NaN" while dino values accept it; a parent must be declared earlier in the
// list; names may also be given as arrays of byte values, each from 0 to 255; and a space is
// refused even when it arrives as byte 32.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, WorldDescriptionRefusesTest,
    ::testing::Values(
        BadWorld{"NotAnObject", "[]", "expected a JSON object"},
        BadWorld{"UnknownTopLevelMember", R"({"dino": []})", "dino: unknown member"},
        BadWorld{"DinosNotAnArray", R"({"dinos": {}})", "dinos: expected an array"},
        BadWorld{"UnknownKind", R"({"dinos": [{"kind": "dodo"}]})", "dinos[0].kind: unknown kind \"dodo\""},
        BadWorld{"KindMissing", R"({"dinos": [{"count": 2}]})", "dinos[0].kind: missing"},
        BadWorld{"CountZero", R"({"dinos": [{"kind": "raptor", "count": 0}]})",
                 "dinos[0].count: expected a whole number from 1 to 1000"},
        BadWorld{"CountFraction", R"({"dinos": [{"kind": "raptor", "count": 1.5}]})",
                 "dinos[0].count: expected a whole number from 1 to 1000"},
        BadWorld{"CountTooLarge", R"({"dinos": [{"kind": "raptor", "count": 1001}]})",
                 "dinos[0].count: expected a whole number from 1 to 1000"},
        BadWorld{"ValueNotANumber", R"({"dinos": [{"kind": "raptor", "values": {"Speed": "fast"}}]})",
                 R"(dinos[0].values.Speed: expected a number, "NaN", "-NaN", "Infinity" or "-Infinity")"},
        BadWorld{"ValueNullAsJsonWritesNaN", R"({"dinos": [{"kind": "raptor", "values": {"Speed": null}}]})",
                 R"(dinos[0].values.Speed: expected a number, "NaN", "-NaN", "Infinity" or "-Infinity")"},
        BadWorld{"ClassPropertyNaN",
                 R"({"classes": [{"kind": "x", "name": "X_C", "blueprint": "/Game/X.X", "parent": "dino",
                                  "properties": {"Weight": "NaN"}}]})",
                 "classes[0].properties.Weight: expected a finite number"},
        BadWorld{"UnknownDinoMember", R"({"dinos": [{"kind": "raptor", "level": 3}]})",
                 "dinos[0].level: unknown member"},
        BadWorld{"KindTaken",
                 R"({"classes": [{"kind": "raptor", "name": "R_C", "blueprint": "/Game/R.R", "parent": "dino"}]})",
                 "classes[0].kind: kind \"raptor\" is taken"},
        BadWorld{"UnknownParent",
                 R"({"classes": [{"kind": "x", "name": "X_C", "blueprint": "/Game/X.X", "parent": "y"}]})",
                 "classes[0].parent: unknown kind \"y\""},
        BadWorld{"ParentDeclaredLater",
                 R"({"classes": [{"kind": "a", "name": "A_C", "blueprint": "/Game/A.A", "parent": "b"},
                                 {"kind": "b", "name": "B_C", "blueprint": "/Game/B.B", "parent": "dino"}]})",
                 "classes[0].parent: unknown kind \"b\""},
        BadWorld{"EmptyName", R"({"classes": [{"kind": "x", "name": "", "blueprint": "/Game/X.X", "parent": "dino"}]})",
                 "classes[0].name: expected a non-empty string"},
        BadWorld{"PropertyNotANumber",
                 R"({"classes": [{"kind": "x", "name": "X_C", "blueprint": "/Game/X.X", "parent": "dino",
                                  "properties": {"Weight": "heavy"}}]})",
                 "classes[0].properties.Weight: expected a finite number"},
        BadWorld{"KindWithSpace", R"({"dinos": [{"kind": "big raptor"}]})",
                 "dinos[0].kind: must not contain white space"},
        BadWorld{"AdminNotABool", R"({"players": [{"name": "Ada", "admin": 1}]})",
                 "players[0].admin: expected true or false"},
        BadWorld{"PlayerTwice", R"({"players": [{"name": "Ada"}, {"name": "Ada"}]})",
                 "players[1].name: player \"Ada\" is listed twice"},
        BadWorld{"PlayerNameWithSpace", R"({"players": [{"name": "Ada Lovelace"}]})",
                 "players[0].name: must not contain a space"},
        BadWorld{"PlayerNameMissing", R"({"players": [{"admin": true}]})", "players[0].name: missing"},
        BadWorld{"PlayerNameNoBytes", R"({"players": [{"name": []}]})", "players[0].name: expected a non-empty string"},
        BadWorld{"PlayerNameNumber", R"({"players": [{"name": 7}]})", "players[0].name: expected a non-empty string"},
        BadWorld{"PlayerNameBytePastAByte", R"({"players": [{"name": [65, 256]}]})",
                 "players[0].name: expected a name's bytes, each a whole number from 0 to 255"},
        BadWorld{"PlayerNameByteNegative", R"({"players": [{"name": [-1]}]})",
                 "players[0].name: expected a name's bytes, each a whole number from 0 to 255"},
        BadWorld{"PlayerNameBytesWithSpace", R"({"players": [{"name": [65, 32, 66]}]})",
                 "players[0].name: must not contain a space"}),
    [](const ::testing::TestParamInfo<BadWorld>& info) { return std::string(info.param.name); });

// An input cut off inside the dinos array makes the JSON library itself fail before any member is
// checked.
TEST(WorldDescriptionTest, InvalidJsonSaysSoWithTheParsersReason) {
  try {
    ParseWorldDescription("{\"dinos\": [");
    FAIL() << "accepted";
  } catch (const std::invalid_argument& error) {
    // rfind with position 0 tests for a prefix. Only the start is fixed, because the rest of the
    // text is the library's own reason.
    EXPECT_EQ(std::string(error.what()).rfind("not valid JSON: [json.exception.parse_error.101]", 0), 0U)
        << error.what();
  }
}

TEST(WorldDescriptionTest, AFileThatCannotBeReadIsNamed) {
  try {
    // A path that cannot be opened is reported as std::invalid_argument too, naming the path
    // given.
    LoadWorldDescription("/nonexistent/world.json");
    FAIL() << "accepted";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "/nonexistent/world.json: cannot read the world file");
  }
}

}  // namespace
}  // namespace simserver
