// UTF-8 <-> UTF-16 for the simulation's own bookkeeping (Blueprint paths,
// recorded messages). Malformed input becomes U+FFFD; nothing throws except
// std::bad_alloc.
#pragma once

#include <string>
#include <string_view>

namespace sim {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view units);

}  // namespace sim
