// UTF-8 to engine text (TCHAR units: UTF-16 on Windows, code points where
// wchar_t is 32 bits), as FString::FromStringUTF8 reads it: well-formed text
// converts character for character, and every malformed byte becomes one
// U+FFFD before decoding resumes at the next byte; a well-formed sequence
// that encodes no character (a surrogate, a value above U+10FFFF) becomes
// one U+FFFD as a whole.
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
    testing::Values(Conversion{"Empty", "", u""}, Conversion{"Ascii", "Ruzadar_C", u"Ruzadar_C"},
                    Conversion{"TwoBytes", "\xC3\xA9", u"\u00E9"}, Conversion{"ThreeBytes", "\xE2\x82\xAC", u"\u20AC"},
                    Conversion{"FourBytesBecomeASurrogatePair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
                    Conversion{"LargestCodePoint", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
                    // A byte that cannot start a sequence.
                    Conversion{"LoneContinuationByte", "a\x80z", u"a\uFFFDz"},
                    Conversion{"LeadByteC0", "\xC0\x80", u"\uFFFD\uFFFD"},
                    Conversion{"LeadByteF5", "\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    Conversion{"ByteFF", "\xFF", u"\uFFFD"},
                    // A sequence cut short by the end of the text or by a byte that does not continue it.
                    Conversion{"TruncatedAtTheEnd", "a\xE2\x82", u"a\uFFFD\uFFFD"},
                    Conversion{"InterruptedByAscii", "\xE2\x82z", u"\uFFFD\uFFFDz"},
                    Conversion{"FourByteLeadAlone", "\xF0z", u"\uFFFDz"},
                    // Longer than needed for its value.
                    Conversion{"OverlongThreeBytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
                    Conversion{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    // Well-formed, but no character: one replacement for the whole sequence.
                    Conversion{"EncodedHighSurrogate", "\xED\xA0\x80", u"\uFFFD"},
                    Conversion{"EncodedLowSurrogate", "a\xED\xBF\xBFz", u"a\uFFFDz"},
                    Conversion{"AboveU10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"}),
    [](const testing::TestParamInfo<Conversion>& info) { return info.param.name; });

}  // namespace
