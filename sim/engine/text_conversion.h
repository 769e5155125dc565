// UTF-8 <-> UTF-16 for the simulation's own bookkeeping (Blueprint paths,
// recorded messages). Malformed input becomes U+FFFD; nothing throws except
// std::bad_alloc. The decoding direction is the host surface's own
// (host/utf16_text.h), so the sim reads text exactly as FString does.
#pragma once

#include <string>
#include <string_view>

namespace sim {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view units);

}  // namespace sim
