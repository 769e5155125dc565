// Bounds what a message repeats of the operator's input.
//
// A message quotes input so the operator can find the mistake, but a 10 MB
// key or a 100,000-digit number must not become a 10 MB reply or log line.
// Quoted input longer than kEchoLimit bytes keeps its first bytes (never
// splitting a UTF-8 character) followed by "…"; shorter input is quoted
// exactly, so every message about ordinary input stays byte for byte as it was.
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

// `text` itself when it has at most kEchoLimit bytes; otherwise its longest
// prefix of at most kEchoLimit bytes that ends on a UTF-8 character boundary,
// then kEchoEllipsis.
std::string CapEcho(std::string_view text);

// The JSON library's message with the token it quotes ("last read: '…'" of a
// syntax error, "number overflow parsing '…'") passed through CapEcho; every
// other byte of the message is kept.
std::string CapJsonLibraryEcho(std::string_view message);

}  // namespace BrackwaterKit
