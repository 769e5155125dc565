#include "config/input_echo.h"

#include <array>

namespace BrackwaterKit {
namespace {

bool IsUtf8Continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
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
  if (text.size() <= kEchoLimit) {
    return std::string(text);
  }
  // A UTF-8 character has at most three continuation bytes; input that is
  // not UTF-8 at all is cut where it stands.
  std::size_t cut = kEchoLimit;
  for (int step = 0; step < 3 && IsUtf8Continuation(text[cut]); ++step) {
    --cut;
  }
  std::string capped(text.substr(0, cut));
  capped += kEchoEllipsis;
  return capped;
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
    std::string capped(message.substr(0, tokenBegin));
    capped += CapEcho(message.substr(tokenBegin, tokenEnd - tokenBegin));
    capped += message.substr(tokenEnd);
    return capped;
  }
  return std::string(message);
}

}  // namespace BrackwaterKit
