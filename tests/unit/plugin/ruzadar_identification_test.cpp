// Ruzadar identification below the spawn road: the text conversion that the
// exact comparison relies on, and the edges of IsExactRuzadar that a spawn
// cannot isolate (null inputs, host text always released, host failures
// passed on). The Blueprint-text variants themselves are exercised through
// real spawns in tests/integration/spawn_road_test.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <ostream>
#include <string>

#include <API/ARK/Ark.h>
#include "evolution/ruzadar_identification.h"
#include "tests/unit/plugin/plugin_unit_fixture.h"

namespace plugintest {
namespace {

using BrackwaterKit::IsExactRuzadar;
using BrackwaterKit::NarrowTextEquals;

struct NarrowCase {
  const char* name;
  std::wstring text;
  std::string narrow;
};

void PrintTo(const NarrowCase& value, std::ostream* out) {
  *out << value.name;
}

class NarrowTextEqualsTest : public testing::TestWithParam<NarrowCase> {};

TEST_P(NarrowTextEqualsTest, KeepsAsciiAndTurnsEveryOtherUnitIntoQuestionMark) {
  const std::int64_t allocationsAtStart = sim::LiveAllocations();
  {
    const FString text(static_cast<std::int32_t>(GetParam().text.size()), GetParam().text.data());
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

// A character outside the Basic Multilingual Plane is one unit where
// wchar_t is 32 bits and a surrogate pair (two units) on Windows.
const std::string kNarrowEmoji = sizeof(wchar_t) == 4 ? "x?y" : "x??y";

INSTANTIATE_TEST_SUITE_P(
    Units, NarrowTextEqualsTest,
    testing::Values(NarrowCase{"Ascii", L"Blueprint'/Game/A.B'", "Blueprint'/Game/A.B'"}, NarrowCase{"Empty", L"", ""},
                    NarrowCase{"Unit127StaysAByte", L"a\u007fb",
                               "a\x7f"
                               "b"},
                    NarrowCase{"Unit128", L"a\u0080b", "a?b"}, NarrowCase{"Latin1Letter", L"Caf\u00e9", "Caf?"},
                    // A truncating cast would turn U+0142 into 'B' and U+0150 into 'P'.
                    NarrowCase{"UnitsWhoseLowByteIsAscii", L"\u0142lue\u0150rint", "?lue?rint"},
                    NarrowCase{"CharacterBeyondTheBasicPlane", L"x\U0001F600y", kNarrowEmoji},
                    // A zero unit is byte 0, not the end of the text.
                    NarrowCase{"ZeroUnitIsPartOfTheText", std::wstring(L"ab\0cd", 5), std::string("ab\0cd", 5)}),
    [](const testing::TestParamInfo<NarrowCase>& info) { return info.param.name; });

TEST(NarrowTextEqualsZeroUnitTest, TextWithAZeroUnitIsNotEqualToWhatPrecedesIt) {
  const FString text(5, L"ab\0cd");
  EXPECT_FALSE(NarrowTextEquals(text, "ab"));
  EXPECT_FALSE(NarrowTextEquals(text, std::string("ab\0", 3)));
}

TEST_F(PluginUnitTest, NullActorIsNotARuzadar) {
  EXPECT_FALSE(IsExactRuzadar(nullptr));
}

TEST_F(PluginUnitTest, ActorWithoutClassIsNotARuzadarAndTheHostIsNotAskedForText) {
  sim::CreateWorld();
  AActor* ruzadar = sim::SpawnActorWithoutBeginPlay(sim::Classes().ruzadar);
  sim::ClearActorClass(ruzadar);

  EXPECT_FALSE(IsExactRuzadar(ruzadar));
  EXPECT_EQ(sim::ResolvedCallCount("UVictoryCore.ClassToStringReference(TSubclassOf<UObject>)"), 0U);
}

TEST_F(PluginUnitTest, IdentificationReleasesTheHostTextEveryTime) {
  sim::CreateWorld();
  AActor* ruzadar = sim::SpawnActorWithoutBeginPlay(sim::Classes().ruzadar);
  AActor* raptor = sim::SpawnActorWithoutBeginPlay(sim::Classes().raptor);

  EXPECT_TRUE(IsExactRuzadar(ruzadar));
  EXPECT_FALSE(IsExactRuzadar(raptor));
  // The edited text (shorter than the buffer) must go back as well.
  sim::SetClassBlueprintText(sim::Classes().ruzadar,
                             L"Blueprint'/Game/Packs/TidesOfFortune/Dinos/Axolotl/Axolotl_Small/"
                             L"Axolotl_Small_Character_BP.Default__Axolotl_Small_Character_BP'");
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
}  // namespace plugintest
