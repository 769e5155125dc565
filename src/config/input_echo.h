// What a message may repeat of the operator's input, and how.
//
// A message quotes input so the operator can find the mistake, but the quote
// goes to the log, to consoles and to chat, so it must not be able to write
// a line of its own, steer a terminal or cut the message short, nor grow
// without bound:
// - Control characters (C0, DEL and C1, U+0080 to U+009F) are written as
//   visible escapes. In a key, which the operator wrote as a JSON string,
//   that is JSON's own spelling ("\n", "\u001b", "\u0000"), and a backslash
//   becomes "\\", so every echo reads back to exactly one key: without it a
//   key holding a backslash and an "n" would echo like one holding a line
//   break. In the JSON library's quote of raw file text, the library's own
//   spelling of what it escapes itself ("<U+007F>"), and a backslash stays
//   one: there it is what the file holds.
// - Bytes that are not UTF-8 become U+FFFD, one per byte, before the text
//   reaches the host (whose conversion would make them '?' and drop the
//   byte after a broken sequence), so a log line, a reply and the checker's
//   output carry the same text.
// - The cap counts the escaped echo: at most kEchoLimit bytes, never ending
//   inside a character or an escape, then "…" when anything was left out. So
//   a key of control characters cannot grow a message past the cap either.
// Input without control characters, backslashes or broken UTF-8, up to
// kEchoLimit bytes, is quoted byte for byte.
//
// Usage:
//   message += CapEcho(key);
//   throw std::runtime_error(CapJsonLibraryEcho(parseError.what()));
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace BrackwaterKit {

inline constexpr std::size_t kEchoLimit = 200;
inline constexpr std::string_view kEchoEllipsis = "…";

// A decoded input string (a key) as a message may repeat it: escaped as
// above, then capped to kEchoLimit bytes followed by kEchoEllipsis when
// anything had to be left out.
std::string CapEcho(std::string_view text);

// The JSON library's message with the token it quotes ("last read: '…'" of a
// syntax error, "number overflow parsing '…'") escaped in the library's
// spelling and capped as above; every other byte of the message is kept.
std::string CapJsonLibraryEcho(std::string_view message);

}  // namespace BrackwaterKit
