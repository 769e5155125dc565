/*
 * Splits a typed line into space-separated words, keeping each word's offset so the rest of the
 * line can be returned as typed, and supplies the text helpers commands use: trimming, escaping
 * for echo, UTF-8 checks, ASCII case-insensitive matching, whole-string number parsing and printf
 * formatting. CommandLine holds string_views into the text it was given, so that text must outlive
 * it. Printable and IsUtf8 share the one validator, Utf8Length, so any byte sequence IsUtf8
 * refuses is one that Printable escapes as hex.
 */
#include "sim/server/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace simserver {
namespace {

// Only ASCII A to Z change; every other byte, including each byte of a UTF-8 character, is
// compared as it is.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Used only with "%.17g" and "%g", whose output for any double, at most 24 characters, fits the
// 64-byte buffer.
std::string Format(const char* pattern, double value) {
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, pattern, value);
  return std::string(buffer, static_cast<std::size_t>(length));
}

// The number `text` spells, all of it and nothing else, in range.
template <typename Number>
std::optional<Number> ParseWhole(std::string_view text) {
  // from_chars ignores the locale and accepts no leading space or '+', so " 5" and "+5" are
  // refused, and an out-of-range value reports result_out_of_range and is refused as well.
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

// Words are split on ' ' only, so a tab stays inside a word, and runs of spaces make no empty
// words: "a  bc" gives "a" at 0 and "bc" at 3.
CommandLine::CommandLine(std::string_view text) : text_(text) {
  std::size_t at = 0;
  while (true) {
    const std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) {
      break;
    }
    // For the last word find returns npos, which min clamps to the text's size.
    const std::size_t end = std::min(text.find(' ', start), text.size());
    starts_.push_back(start);
    words_.push_back(text.substr(start, end - start));
    at = end;
  }
}

std::string_view CommandLine::Word(std::size_t index) const {
  return index < words_.size() ? words_[index] : std::string_view();
}

std::string_view CommandLine::RestFrom(std::size_t index) const {
  // The slice runs from that word's start to the end, keeping the spaces between later words:
  // RestFrom(1) of "a  bc  d" is "bc  d".
  return index < starts_.size() ? text_.substr(starts_[index]) : std::string_view();
}

std::string_view WithoutTrailingSpace(std::string_view text) {
  // Trims space, tab, CR, LF, VT and FF from the end only; text that is all white space becomes
  // empty.
  const std::size_t last = text.find_last_not_of(" \t\r\n\v\f");
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

namespace {

// The length of the well-formed UTF-8 character at `text[at]`, or 0.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  // The caller keeps `at` below text.size(). Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF return 0 at
  // once, so overlong two-byte forms and values past U+10FFFF never pass.
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) {
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;   // not overlong
    high = lead == 0xED ? 0x9F : 0xBF;  // not a surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;   // not overlong
    high = lead == 0xF4 ? 0x8F : 0xBF;  // not past U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as malformed rather than reading past it.
  if (at + length > text.size()) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    // Only the second byte has the narrowed range; later bytes take 0x80 to 0xBF. ED A0 80, a
    // surrogate, fails because A0 is above 9F.
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
      return 0;
    }
  }
  return length;
}

void AppendHex(std::string& out, unsigned char byte) {
  // Lowercase digits: byte 0x1B appends "\x1b".
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t length = Utf8Length(text, at);
    // C1 controls are U+0080 to U+009F: 0xC2 0x80 to 0xC2 0x9F.
    const bool control = byte < 0x20 || byte == 0x7F ||
                         (byte == 0xC2 && length == 2 && static_cast<unsigned char>(text[at + 1]) <= 0x9F);
    // A malformed byte is escaped alone and scanning resumes at the very next byte, so valid text
    // after it is kept; a control is escaped whole, so C2 85 becomes "\xc2\x85".
    if (length == 0 || control) {
      for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i) {
        AppendHex(out, static_cast<unsigned char>(text[at + i]));
      }
      at += std::max<std::size_t>(length, 1);
    } else if (byte == '\\') {
      out += "\\\\";
      ++at;
    } else {
      // A well-formed character, one to four bytes, is copied whole.
      out.append(text.substr(at, length));
      at += length;
    }
  }
  return out;
}

// Empty text counts as UTF-8.
bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8Length(text, at);
    if (length == 0) {
      return false;
    }
    at += length;
  }
  return true;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) {
      return false;
    }
  }
  return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::optional<double> ParseDouble(std::string_view text) {
  return ParseWhole<double>(text);
}

std::optional<int> ParseInt(std::string_view text) {
  return ParseWhole<int>(text);
}

std::string FormatExact(double value) {
  // Seventeen significant digits are enough for any double to read back as the same value.
  return Format("%.17g", value);
}

std::string FormatShort(double value) {
  // Six significant digits: 0.1 + 0.2 prints "0.3".
  return Format("%g", value);
}

}  // namespace simserver
