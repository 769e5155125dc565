// Engine character and integer types, as the engine's generic platform
// spells them (a 64-bit integer is `long long` on every platform).
// TCHAR is the wide character: one UTF-16 unit on Windows, one code point
// where wchar_t is 32 bits. UTF8CHAR is a type of its own, so that UTF-8
// and ANSI text choose different overloads.
#pragma once

using ANSICHAR = char;
using WIDECHAR = wchar_t;
using TCHAR = WIDECHAR;
using uint8 = unsigned char;
using uint32 = unsigned int;
using uint64 = unsigned long long;
using int32 = signed int;
using int64 = long long;
using UPTRINT = uint64;

struct FGenericPlatformTypes {
  enum UTF8CHAR : unsigned char {};
};
using UTF8CHAR = FGenericPlatformTypes::UTF8CHAR;
using SIZE_T = UPTRINT;

#ifndef TEXT
#  define TEXT(x) L##x
#endif
