// FString from wide text read back as UTF-8, on both widths of wchar_t: a
// character outside the Basic Multilingual Plane (an emoji in a player's
// name) is one unit on Linux and one UTF-16 surrogate pair on Windows, and
// only surrogates that cannot pair become U+FFFD.
#if defined(_WIN32)
// The platform's TCHAR and FString meet in one file, as in the plugin's.
#  define WIN32_LEAN_AND_MEAN
#  include <windows.h>
#endif

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <API/ARK/Ark.h>
#include "sim_fixture.h"

namespace sim::testing {
namespace {

struct WideCase {
  const char* name;
  std::vector<wchar_t> wide;  // without the terminator
  std::string expectedUtf8;
};

void PrintTo(const WideCase& c, std::ostream* os) {
  *os << c.name;
}

// Surrogate values as single units: a lone surrogate is invalid whether
// wchar_t holds UTF-16 units or code points.
constexpr wchar_t kHigh = static_cast<wchar_t>(0xD83E);
constexpr wchar_t kLow = static_cast<wchar_t>(0xDD8E);

std::vector<wchar_t> Units(const wchar_t* text) {
  return std::vector<wchar_t>(text, text + std::char_traits<wchar_t>::length(text));
}

// U+FFFD in UTF-8.
const std::string kReplacement = "\xEF\xBF\xBD";

const WideCase kWideCases[] = {
    {"Ascii", Units(L"Ada"), "Ada"},
    {"BasicPlane", Units(L"J\u00F6rg \u4E16\u754C"), "J\xC3\xB6rg \xE4\xB8\x96\xE7\x95\x8C"},
    {"EmojiInAName", Units(L"Ada \U0001F98E!"), "Ada \xF0\x9F\xA6\x8E!"},
    {"TwoEmojiInARow", Units(L"\U0001F98E\U0001F996"), "\xF0\x9F\xA6\x8E\xF0\x9F\xA6\x96"},
    {"LastPlane", Units(L"\U0010FFFD"), "\xF4\x8F\xBF\xBD"},
    {"LoneHighAtTheEnd", {L'a', kHigh}, "a" + kReplacement},
    {"LoneLow", {L'a', kLow, L'b'}, "a" + kReplacement + "b"},
    {"HighThenNonSurrogate", {kHigh, L'b'}, kReplacement + "b"},
    {"LowBeforeHigh", {kLow, kHigh}, kReplacement + kReplacement},
};

class FStringWideTextTest : public SimTest, public ::testing::WithParamInterface<WideCase> {};

TEST_P(FStringWideTextTest, KeepsEveryCharacterAndReplacesOnlyLoneSurrogates) {
  std::vector<wchar_t> wide = GetParam().wide;
  wide.push_back(L'\0');
  const FString text(wide.data());
  EXPECT_EQ(text.ToStringUTF8(), GetParam().expectedUtf8);
}

INSTANTIATE_TEST_SUITE_P(Table, FStringWideTextTest, ::testing::ValuesIn(kWideCases),
                         [](const ::testing::TestParamInfo<WideCase>& info) { return std::string(info.param.name); });

TEST_F(SimTest, FStringFromNullWideTextIsEmpty) {
  const FString text(static_cast<const wchar_t*>(nullptr));
  EXPECT_TRUE(text.IsEmpty());
}

}  // namespace
}  // namespace sim::testing
