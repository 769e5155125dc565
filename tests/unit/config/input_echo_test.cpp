// How much of the operator's input a message may repeat, and how: control
// characters escaped, broken UTF-8 replaced, up to 200 bytes of the escaped
// echo (never half a character or half an escape) and then "…"; and where
// unknown keys meet the escapes and the cap.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config/config_parser.h"
#include "config/input_echo.h"

namespace BrackwaterKit {
namespace {

const std::string kEllipsis = "…";
const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

std::string Repeat(const std::string& piece, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) {
    repeated += piece;
  }
  return repeated;
}

// Everything that could forge a log line, steer a terminal or cut a message
// is written visibly, in JSON's spelling; a backslash is doubled so that no
// two keys echo alike; text that is not UTF-8 becomes U+FFFD.
TEST(CapEcho, EscapesControlCharactersAndReplacesBrokenUtf8) {
  struct Case {
    const char* label;
    std::string text;
    std::string echoed;
  };
  const Case cases[] = {
      {"ForgedLogLine", "x\n12/13/26 05:00 [BrackwaterKit][info] ok", "x\\n12/13/26 05:00 [BrackwaterKit][info] ok"},
      {"LineBreaks", "a\nb\rc\td\be\ff", "a\\nb\\rc\\td\\be\\ff"},
      {"Escape", "\x1B[31mred", "\\u001b[31mred"},
      {"Nul", std::string("Gen\0eral", 8), "Gen\\u0000eral"},
      {"Delete", "a\x7F", "a\\u007f"},
      {"C1Controls", "\xC2\x85\xC2\x9B\xC2\x9F", "\\u0085\\u009b\\u009f"},
      {"FirstAfterC1IsKept", "\xC2\xA0", "\xC2\xA0"},
      {"Backslash", "a\\nb", "a\\\\nb"},
      {"LoneContinuationByte",
       "a\x80"
       "b",
       "a" + kReplacement + "b"},
      {"TruncatedSequence", "a\xE2\x82", "a" + kReplacement + kReplacement},
      {"OverlongSlash", "\xC0\xAF", kReplacement + kReplacement},
      // Longer than the shortest form (U+07FF in three bytes, U+FFFF in four): one replacement per byte.
      {"OverlongThreeBytes", "\xE0\x9F\xBF", Repeat(kReplacement, 3)},
      {"OverlongFourBytes", "\xF0\x8F\xBF\xBF", Repeat(kReplacement, 4)},
      {"EncodedSurrogate", "\xED\xA0\x80", kReplacement},
      {"BeyondU10FFFF", "\xF4\x90\x80\x80", kReplacement},
      // F5 to F7 would lead four bytes past U+10FFFF: no lead at all, one replacement per byte.
      {"LeadF5", "\xF5\x80\x80\x80", Repeat(kReplacement, 4)},
      {"LeadF7", "\xF7\xBF\xBF\xBFz", Repeat(kReplacement, 4) + "z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CapEcho(c.text), c.echoed) << c.label;
  }
}

// The cap counts the escaped echo, so a key of control characters cannot
// blow a message up, and an escape is never cut in half.
TEST(CapEcho, CapCountsTheEscapedEcho) {
  const std::string nulEscape = "\\u0000";
  struct Case {
    const char* label;
    std::string text;
    std::string echoed;
  };
  const Case cases[] = {
      {"TwoHundredNuls", std::string(200, '\0'), Repeat(nulEscape, 33) + kEllipsis},
      {"EscapeEndingAtTheCut", std::string(198, 'k') + "\n", std::string(198, 'k') + "\\n"},
      {"EscapeAcrossTheCut", std::string(199, 'k') + "\n", std::string(199, 'k') + kEllipsis},
      {"ReplacementAcrossTheCut", std::string(198, 'k') + "\x80", std::string(198, 'k') + kEllipsis},
  };
  for (const Case& c : cases) {
    const std::string echoed = CapEcho(c.text);
    EXPECT_EQ(echoed, c.echoed) << c.label;
    EXPECT_LE(echoed.size(), kEchoLimit + kEllipsis.size()) << c.label;
  }
}

TEST(CapEcho, KeepsUpTo200BytesAndCutsLongerTextOnACharacterBoundary) {
  const std::string e9 = "\xC3\xA9";            // é, two bytes
  const std::string euro = "\xE2\x82\xAC";      // €, three bytes
  const std::string clef = "\xF0\x9D\x84\x9E";  // 𝄞, four bytes
  struct Case {
    const char* label;
    std::string text;
    std::string echoed;
  };
  const Case cases[] = {
      {"Empty", "", ""},
      {"Exactly200", std::string(200, 'k'), std::string(200, 'k')},
      {"201", std::string(201, 'k'), std::string(200, 'k') + kEllipsis},
      {"TenMegabytes", std::string(10 << 20, 'K'), std::string(200, 'K') + kEllipsis},
      {"TwoByteCharacterAcrossTheCut", std::string(199, 'k') + e9 + "tail", std::string(199, 'k') + kEllipsis},
      {"TwoByteCharacterEndingAtTheCut", std::string(198, 'k') + e9 + "tail", std::string(198, 'k') + e9 + kEllipsis},
      {"ThreeByteCharacterAcrossTheCut", std::string(198, 'k') + euro + "tail", std::string(198, 'k') + kEllipsis},
      {"FourByteCharacterAcrossTheCut", std::string(197, 'k') + clef + "tail", std::string(197, 'k') + kEllipsis},
      // Each byte that is not UTF-8 becomes one U+FFFD, three bytes, as in engine text.
      {"NotUtf8AtAll", std::string(300, '\x80'), Repeat(kReplacement, 66) + kEllipsis},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CapEcho(c.text), c.echoed) << c.label;
  }
}

TEST(CapJsonLibraryEcho, CapsOnlyTheQuotedToken) {
  const std::string longToken(300, 'x');
  const std::string capped = std::string(200, 'x') + kEllipsis;
  struct Case {
    std::string message;
    std::string echoed;
  };
  const Case cases[] = {
      // Ordinary messages pass byte for byte.
      {"[json.exception.parse_error.101] parse error at line 1, column 1: syntax error while parsing value - "
       "invalid literal; last read: '/'",
       "[json.exception.parse_error.101] parse error at line 1, column 1: syntax error while parsing value - "
       "invalid literal; last read: '/'"},
      {"[json.exception.out_of_range.406] number overflow parsing '1e400'",
       "[json.exception.out_of_range.406] number overflow parsing '1e400'"},
      {"[json.exception.parse_error.101] parse error at line 1, column 1: syntax error while parsing value - "
       "unexpected end of input; expected '[', '{', or a literal",
       "[json.exception.parse_error.101] parse error at line 1, column 1: syntax error while parsing value - "
       "unexpected end of input; expected '[', '{', or a literal"},
      // Long tokens, with and without what the library writes after them.
      {"p - invalid literal; last read: '" + longToken + "'", "p - invalid literal; last read: '" + capped + "'"},
      {"p - invalid literal; last read: '" + longToken + "'; expected '[', '{', or a literal",
       "p - invalid literal; last read: '" + capped + "'; expected '[', '{', or a literal"},
      {"[json.exception.out_of_range.406] number overflow parsing '" + longToken + "'",
       "[json.exception.out_of_range.406] number overflow parsing '" + capped + "'"},
      // Raw file text: what the library does not escape itself is written in
      // its spelling; a backslash is what the file holds and stays one.
      {"p - invalid literal; last read: 'a\x7F\xC2\x85\\n\xFF'",
       "p - invalid literal; last read: 'a<U+007F><U+0085>\\n" + kReplacement + "'"},
      // A token holding "'; expected " near its end: the quote ends at the
      // library's last one, so what follows the first is escaped too.
      {"p - invalid literal; last read: 'x'; expected \x7f'; expected end of input",
       "p - invalid literal; last read: 'x'; expected <U+007F>'; expected end of input"},
      // A token that itself contains the library's own separators.
      {"p - invalid literal; last read: '" + longToken + "'; expected end of input" + longToken + "'",
       "p - invalid literal; last read: '" + capped + "'"},
  };
  for (const Case& c : cases) {
    const std::string echoed = CapJsonLibraryEcho(c.message);
    EXPECT_EQ(echoed, c.echoed);
    EXPECT_LE(echoed.size(), 400U);
  }
}

TEST(CapEcho, UnknownKeysAreQuotedThroughTheCap) {
  struct Case {
    const char* document;
    std::string message;
  };
  const std::string longKey(10 << 20, 'K');
  const Case cases[] = {
      {R"({"General": {"Enabeld": true}})", "General contains unknown key: Enabeld"},
      {nullptr, "config.json contains unknown key: " + std::string(200, 'K') + kEllipsis},
      {R"({"Gen\u0000eral": 1})", "config.json contains unknown key: Gen\\u0000eral"},
      {R"({"General": {"\nforged line": 1}})", "General contains unknown key: \\nforged line"},
  };
  for (const Case& c : cases) {
    const nlohmann::json document =
        c.document != nullptr ? nlohmann::json::parse(c.document) : nlohmann::json{{longKey, 1}};
    try {
      ParseConfig(document);
      ADD_FAILURE() << "accepted an unknown key";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace BrackwaterKit
