#include "config/input_echo.h"

#include <array>
#include <cstdio>

namespace BrackwaterKit {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

enum class EscapeStyle {
  kJsonString,   // a decoded key: "\n", "\u0085", "\\"
  kLibraryText,  // raw file text in the library's quote: "<U+0085>"
};

struct Character {
  char32_t codePoint = 0;
  std::size_t length = 1;  // bytes taken from the input
  bool valid = false;      // false: not UTF-8 the host would keep
};

// One character as the host decodes UTF-8 into engine text: a byte that does
// not start a valid, shortest-form sequence is one replacement, and so is a
// well-formed sequence naming a surrogate or a value past U+10FFFF.
Character DecodeOne(std::string_view text, std::size_t index) {
  const auto lead = static_cast<unsigned char>(text[index]);
  if (lead < 0x80) {
    return {lead, 1, true};
  }
  std::size_t trailing = 0;
  char32_t codePoint = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trailing = 1;
    codePoint = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trailing = 2;
    codePoint = lead & 0x0FU;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trailing = 3;
    codePoint = lead & 0x07U;
  } else {
    return {};
  }
  if (index + trailing >= text.size()) {
    return {};
  }
  for (std::size_t i = 1; i <= trailing; ++i) {
    const auto next = static_cast<unsigned char>(text[index + i]);
    if ((next & 0xC0U) != 0x80U) {
      return {};
    }
    codePoint = (codePoint << 6) | (next & 0x3FU);
  }
  if ((trailing == 2 && codePoint < 0x800) || (trailing == 3 && codePoint < 0x10000)) {
    return {};
  }
  const bool representable = codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
  return {codePoint, trailing + 1, representable};
}

bool IsControl(char32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

std::string Escape(char32_t codePoint, EscapeStyle style) {
  char spelled[16];
  if (style == EscapeStyle::kLibraryText) {
    std::snprintf(spelled, sizeof spelled, "<U+%.4X>", static_cast<unsigned>(codePoint));
    return spelled;
  }
  switch (codePoint) {
    case U'\b':
      return "\\b";
    case U'\t':
      return "\\t";
    case U'\n':
      return "\\n";
    case U'\f':
      return "\\f";
    case U'\r':
      return "\\r";
    default:
      std::snprintf(spelled, sizeof spelled, "\\u%04x", static_cast<unsigned>(codePoint));
      return spelled;
  }
}

// The echo of `text`: each character escaped or kept, whole characters and
// escapes only, and at most kEchoLimit bytes of them before kEchoEllipsis.
std::string Echo(std::string_view text, EscapeStyle style) {
  std::string echoed;
  std::size_t index = 0;
  while (index < text.size()) {
    const Character character = DecodeOne(text, index);
    std::string_view piece;
    std::string escaped;
    if (!character.valid) {
      piece = kReplacement;
    } else if (IsControl(character.codePoint)) {
      escaped = Escape(character.codePoint, style);
      piece = escaped;
    } else if (character.codePoint == U'\\' && style == EscapeStyle::kJsonString) {
      piece = "\\\\";
    } else {
      piece = text.substr(index, character.length);
    }
    if (echoed.size() + piece.size() > kEchoLimit) {
      echoed += kEchoEllipsis;
      return echoed;
    }
    echoed += piece;
    index += character.length;
  }
  return echoed;
}

// What the library may write after the token's closing quote: nothing, or
// "; expected " and the name of a token kind, the longest of which is
// "'[', '{', or a literal". Looking for it only this close to the end keeps a
// token that itself contains "'; expected " from being mistaken for the end.
constexpr std::string_view kExpectedMarker = "'; expected ";
constexpr std::size_t kLongestTail = kExpectedMarker.size() + 32;

std::size_t TokenEnd(std::string_view message, std::size_t tokenBegin) {
  const std::size_t searchFrom =
      message.size() > tokenBegin + kLongestTail ? message.size() - kLongestTail : tokenBegin;
  const std::size_t marker = message.rfind(kExpectedMarker);
  if (marker != std::string_view::npos && marker >= searchFrom) {
    return marker;
  }
  // The closing quote is the last byte.
  return message.empty() || message.back() != '\'' ? message.size() : message.size() - 1;
}

}  // namespace

std::string CapEcho(std::string_view text) {
  return Echo(text, EscapeStyle::kJsonString);
}

std::string CapJsonLibraryEcho(std::string_view message) {
  static constexpr std::array<std::string_view, 2> kOpeners = {"; last read: '", "number overflow parsing '"};
  for (const std::string_view opener : kOpeners) {
    const std::size_t found = message.find(opener);
    if (found == std::string_view::npos) {
      continue;
    }
    const std::size_t tokenBegin = found + opener.size();
    const std::size_t tokenEnd = TokenEnd(message, tokenBegin);
    if (tokenEnd < tokenBegin) {
      break;
    }
    std::string echoed(message.substr(0, tokenBegin));
    echoed += Echo(message.substr(tokenBegin, tokenEnd - tokenBegin), EscapeStyle::kLibraryText);
    echoed += message.substr(tokenEnd);
    return echoed;
  }
  return std::string(message);
}

}  // namespace BrackwaterKit
