// UTF-8 to engine text (TCHAR units: UTF-16 on Windows, code points where
// wchar_t is 32 bits), as the host converts it for FString::FromStringUTF8:
// well-formed text converts character for character; what does not decode
// becomes one '?', a sequence cut short taking the byte that cut it along,
// and a well-formed sequence that encodes no character (overlong, a
// surrogate, U+FFFE, a value above U+10FFFF) becomes one '?' as a whole.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include <API/UE/Containers/StringConv.h>

namespace {

// The expected UTF-16 as TCHAR units: unit for unit on Windows, a pair as
// one code point where wchar_t is 32 bits.
std::wstring AsTchar(std::u16string_view utf16) {
  std::wstring units;
  for (std::size_t index = 0; index < utf16.size(); ++index) {
    char32_t unit = utf16[index];
    if (sizeof(wchar_t) == 4 && unit >= 0xD800 && unit <= 0xDBFF && index + 1 < utf16.size()) {
      unit = 0x10000 + ((unit - 0xD800) << 10) + (utf16[index + 1] - 0xDC00);
      ++index;
    }
    units.push_back(static_cast<wchar_t>(unit));
  }
  return units;
}

struct Conversion {
  const char* name;
  std::string_view utf8;
  std::u16string_view utf16;
};

void PrintTo(const Conversion& value, std::ostream* out) {
  *out << value.name;
}

class Utf8ToUtf16Test : public testing::TestWithParam<Conversion> {};

TEST_P(Utf8ToUtf16Test, ConvertsOrReplaces) {
  const std::string_view utf8 = GetParam().utf8;
  const FUTF8ToTCHAR converted(utf8.data(), static_cast<int32>(utf8.size()));
  EXPECT_EQ(std::wstring(converted.Get(), static_cast<std::size_t>(converted.Length())), AsTchar(GetParam().utf16));
}

INSTANTIATE_TEST_SUITE_P(
    Text, Utf8ToUtf16Test,
    testing::Values(
        Conversion{"Empty", "", u""}, Conversion{"Ascii", "Ruzadar_C", u"Ruzadar_C"},
        Conversion{"TwoBytes", "\xC3\xA9", u"\u00E9"}, Conversion{"ThreeBytes", "\xE2\x82\xAC", u"\u20AC"},
        Conversion{"ReplacementCharacterItself", "\xEF\xBF\xBD", u"\uFFFD"},
        Conversion{"FourBytesBecomeASurrogatePair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        Conversion{"LargestCodePoint", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        // A byte that cannot start a sequence.
        Conversion{"LoneContinuationByte", "a\x80z", u"a?z"},
        // A sequence cut short by the end of the text, or by a byte that does not continue it,
        // which goes with it.
        Conversion{"TruncatedAtTheEnd", "a\xE2\x82", u"a?"}, Conversion{"InterruptedByAscii", "\xE2\x82zy", u"?y"},
        Conversion{"FourByteLeadAlone", "\xF0zy", u"?y"}, Conversion{"LeadByteFFAlone", "\xFF", u"?"},
        // A lead byte (11xxxxxx) continues nothing, though its top bit is set like a continuation's.
        Conversion{"InterruptedByALeadByte", "\xC3\xC3\xA9z", u"??z"},
        Conversion{"InterruptedByByteFF", "\xE2\x82\xFFz", u"?z"},
        // Well-formed, but no character: one '?' for the whole sequence.
        Conversion{"LeadByteC0", "\xC0\x80z", u"?z"}, Conversion{"OverlongThreeBytes", "\xE0\x80\xAF", u"?"},
        Conversion{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", u"?"},
        Conversion{"EncodedHighSurrogate", "\xED\xA0\x80", u"?"},
        Conversion{"EncodedLowSurrogate", "a\xED\xBF\xBFz", u"a?z"},
        Conversion{"NoncharacterFFFE", "\xEF\xBF\xBEz", u"?z"}, Conversion{"LeadByteF5", "\xF5\x80\x80\x80z", u"?z"},
        Conversion{"AboveU10FFFF", "\xF4\x90\x80\x80", u"?"},
        // The obsolete five-byte form, read to its length.
        Conversion{"FiveBytes", "\xF8\x88\x80\x80\x80z", u"?z"}),
    [](const testing::TestParamInfo<Conversion>& info) { return info.param.name; });

}  // namespace

// The host converts into the caller's buffer: one too short gets no unit past
// its end and a null result; a character that needs a surrogate pair where
// only one unit is left becomes '?' (16-bit units only).
TEST(Utf8ToUtf16BufferTest, NeverWritesPastTheBuffer) {
  const auto* bytes = reinterpret_cast<const UTF8CHAR*>("abc");
  WIDECHAR units[4] = {L'-', L'-', L'-', L'-'};
  EXPECT_EQ(UE::Core::Private::Convert(units, 2, bytes, 3), nullptr);
  EXPECT_EQ(units[2], L'-');
  EXPECT_EQ(UE::Core::Private::Convert(units, 3, bytes, 3), units + 3);
  EXPECT_EQ(std::wstring(units, 3), L"abc");
  EXPECT_EQ(units[3], L'-');

  if (sizeof(WIDECHAR) == 2) {
    const auto* emoji = reinterpret_cast<const UTF8CHAR*>("\xF0\x9F\x98\x80");
    WIDECHAR one[2] = {L'-', L'-'};
    EXPECT_EQ(UE::Core::Private::Convert(one, 1, emoji, 4), one + 1);
    EXPECT_EQ(one[0], L'?');
    EXPECT_EQ(one[1], L'-');
  }
}
