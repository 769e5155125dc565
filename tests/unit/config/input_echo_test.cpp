// How much of the operator's input a message may repeat: up to 200 bytes
// exactly as written, beyond that the first 200 bytes (never half a UTF-8
// character) and "…"; and where unknown keys meet the cap.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config/config_parser.h"
#include "config/input_echo.h"

namespace BrackwaterKit {
namespace {

const std::string kEllipsis = "…";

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
      {"NotUtf8AtAll", std::string(300, '\x80'), std::string(197, '\x80') + kEllipsis},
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
