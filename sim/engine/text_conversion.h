// UTF-8 <-> engine text (TCHAR units) for the simulation's own bookkeeping
// (Blueprint paths, recorded messages). UTF-8 that does not decode becomes
// '?' by the host's rules, engine text that is no character U+FFFD; nothing
// throws except std::bad_alloc. The conversions are the host surface's own,
// so the sim reads text exactly as FString does.
#pragma once

#include <string>
#include <string_view>

namespace sim {

std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view units);

}  // namespace sim
