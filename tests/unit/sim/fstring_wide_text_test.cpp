// FString from wide text, on both widths of wchar_t: a character outside the
// Basic Multilingual Plane (an emoji in a player's name) arrives as one
// UTF-16 surrogate pair, and only surrogates that cannot pair become U+FFFD.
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
  std::u16string expected;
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

const WideCase kWideCases[] = {
    {"Ascii", Units(L"Ada"), u"Ada"},
    {"BasicPlane", Units(L"J\u00F6rg \u4E16\u754C"), u"J\u00F6rg \u4E16\u754C"},
    {"EmojiInAName", Units(L"Ada \U0001F98E!"), u"Ada \U0001F98E!"},
    {"TwoEmojiInARow", Units(L"\U0001F98E\U0001F996"), u"\U0001F98E\U0001F996"},
    {"LastPlane", Units(L"\U0010FFFD"), u"\U0010FFFD"},
    {"LoneHighAtTheEnd", {L'a', kHigh}, u"a\uFFFD"},
    {"LoneLow", {L'a', kLow, L'b'}, u"a\uFFFDb"},
    {"HighThenNonSurrogate", {kHigh, L'b'}, u"\uFFFDb"},
    {"LowBeforeHigh", {kLow, kHigh}, u"\uFFFD\uFFFD"},
};

class FStringWideTextTest : public SimTest, public ::testing::WithParamInterface<WideCase> {};

TEST_P(FStringWideTextTest, KeepsEveryCharacterAndReplacesOnlyLoneSurrogates) {
  std::vector<wchar_t> wide = GetParam().wide;
  wide.push_back(L'\0');
  const FString text(wide.data());
  EXPECT_EQ(std::u16string(*text, static_cast<std::size_t>(text.Len())), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FStringWideTextTest, ::testing::ValuesIn(kWideCases),
                         [](const ::testing::TestParamInfo<WideCase>& info) { return std::string(info.param.name); });

TEST_F(SimTest, FStringFromNullWideTextIsEmpty) {
  const FString text(static_cast<const wchar_t*>(nullptr));
  EXPECT_TRUE(text.IsEmpty());
}

}  // namespace
}  // namespace sim::testing
