// Engine character and integer types. TCHAR is the wide character: one
// UTF-16 unit on Windows, one code point where wchar_t is 32 bits.
#pragma once

#include <cstdint>

using ANSICHAR = char;
using WIDECHAR = wchar_t;
using TCHAR = wchar_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;

#ifndef TEXT
#  define TEXT(x) L##x
#endif
