// Ruzadar identification below the spawn road: the text conversion that the
// exact comparison relies on, and the edges of IsExactRuzadar that a spawn
// cannot isolate (null inputs, host text always released, host failures
// passed on). The Blueprint-text variants themselves are exercised through
// real spawns in tests/integration/spawn_road_test.cpp.
#include <gtest/gtest.h>

#include <new>
#include <ostream>
#include <string>

#include <API/ARK/Ark.h>
#include "evolution/ruzadar_identification.h"
#include "tests/unit/plugin/plugin_unit_fixture.h"

namespace {

using BrackwaterKit::IsExactRuzadar;
using BrackwaterKit::NarrowTextEquals;
using plugintest::PluginUnitTest;

struct NarrowCase {
  const char* name;
  std::u16string text;
  std::string narrow;
};

void PrintTo(const NarrowCase& value, std::ostream* out) {
  *out << value.name;
}

class NarrowTextEqualsTest : public testing::TestWithParam<NarrowCase> {};

TEST_P(NarrowTextEqualsTest, KeepsAsciiAndTurnsEveryOtherUnitIntoQuestionMark) {
  const std::int64_t allocationsAtStart = sim::LiveAllocations();
  {
    const FString text{std::u16string_view(GetParam().text)};
    const std::string& narrow = GetParam().narrow;
    EXPECT_TRUE(NarrowTextEquals(text, narrow));
    // Neither a longer nor a shorter text is equal.
    EXPECT_FALSE(NarrowTextEquals(text, narrow + "?"));
    if (!narrow.empty()) {
      EXPECT_FALSE(NarrowTextEquals(text, std::string_view(narrow).substr(0, narrow.size() - 1)));
    }
  }
  EXPECT_EQ(sim::LiveAllocations(), allocationsAtStart);
}

INSTANTIATE_TEST_SUITE_P(Units, NarrowTextEqualsTest,
                         testing::Values(NarrowCase{"Ascii", u"Blueprint'/Game/A.B'", "Blueprint'/Game/A.B'"},
                                         NarrowCase{"Empty", u"", ""},
                                         NarrowCase{"Unit127StaysAByte", u"a\u007fb",
                                                    "a\x7f"
                                                    "b"},
                                         NarrowCase{"Unit128", u"a\u0080b", "a?b"},
                                         NarrowCase{"Latin1Letter", u"Caf\u00e9", "Caf?"},
                                         // A truncating cast would turn U+0142 into 'B' and U+0150 into 'P'.
                                         NarrowCase{"UnitsWhoseLowByteIsAscii", u"\u0142lue\u0150rint", "?lue?rint"},
                                         NarrowCase{"SurrogatePair", u"x\U0001F600y", "x??y"},
                                         NarrowCase{"StopsAtTheFirstZeroUnit", std::u16string(u"ab\0cd", 5), "ab"}),
                         [](const testing::TestParamInfo<NarrowCase>& info) { return info.param.name; });

TEST_F(PluginUnitTest, NullActorIsNotARuzadar) {
  EXPECT_FALSE(IsExactRuzadar(nullptr));
}

TEST_F(PluginUnitTest, ActorWithoutClassIsNotARuzadarAndTheHostIsNotAskedForText) {
  sim::CreateWorld();
  AActor* ruzadar = sim::SpawnActorWithoutBeginPlay(sim::Classes().ruzadar);
  sim::ClearActorClass(ruzadar);

  // The host refuses a null class loudly, so asking it would throw here.
  EXPECT_FALSE(IsExactRuzadar(ruzadar));
}

TEST_F(PluginUnitTest, IdentificationReleasesTheHostTextEveryTime) {
  sim::CreateWorld();
  AActor* ruzadar = sim::SpawnActorWithoutBeginPlay(sim::Classes().ruzadar);
  AActor* raptor = sim::SpawnActorWithoutBeginPlay(sim::Classes().raptor);

  EXPECT_TRUE(IsExactRuzadar(ruzadar));
  EXPECT_FALSE(IsExactRuzadar(raptor));
  // The edited text (shorter than the buffer) must go back as well.
  sim::SetClassBlueprintText(sim::Classes().ruzadar,
                             u"Blueprint'/Game/Packs/TidesOfFortune/Dinos/Axolotl/Axolotl_Small/"
                             u"Axolotl_Small_Character_BP.Default__Axolotl_Small_Character_BP'");
  EXPECT_TRUE(IsExactRuzadar(ruzadar));
  // The fixture checks that no host block is left.
}

TEST_F(PluginUnitTest, HostTextAllocationFailurePropagates) {
  sim::CreateWorld();
  AActor* ruzadar = sim::SpawnActorWithoutBeginPlay(sim::Classes().ruzadar);
  sim::FailNextAllocation();

  EXPECT_THROW(IsExactRuzadar(ruzadar), std::bad_alloc);
}

}  // namespace
