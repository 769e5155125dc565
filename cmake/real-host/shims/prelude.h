// Forced first into every file the real-host check compiles: what MSVC
// provides before any header and Clang in mingw mode does not.
#pragma once

// Clang's <intrin.h> hands over to mingw's when _MSC_VER is unset and has
// its own MSVC body otherwise, which clashes with mingw's declarations. So it
// comes in once, before _MSC_VER is set, and its MSVC body is then marked as
// seen; the engine headers see an MSVC of the version the host is built with.
#include <intrin.h>
#define __INTRIN_H
#ifndef _MSC_VER
#  define _MSC_VER 1939
#endif

// MSVC's headers leave nullptr_t in the global namespace too; the engine
// headers use it unqualified.
#include <cstddef>
using std::nullptr_t;

// MSVC's C runtime (the UCRT) where the host's headers reach the C runtime's
// formatting and mingw's runtime answers differently. Defined after the C and
// C++ headers that declare or use the names, so only the code after them
// (the host's headers and ours) sees the replacements.
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string>

// A "%s" in a wide format is wide text, as in MSVC's wide printf functions
// (the engine's FString::Printf relies on it); mingw's C99 printf reads it
// as narrow text. msvcrt's _vsnwprintf keeps MSVC's convention. The result
// is -1 when the text does not fit, the buffer then ending in a zero unit.
inline int BrackwaterUcrtVswprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list args) {
  const int written = _vsnwprintf(buffer, count, format, args);
  if (written < 0 || static_cast<size_t>(written) >= count) {
    if (count > 0) {
      buffer[count - 1] = 0;
    }
    return -1;
  }
  return written;
}
#define vswprintf BrackwaterUcrtVswprintf

// Exponents of at least two digits, as the UCRT writes them (msvcrt.dll
// writes three): {fmt} formats floating-point numbers with vsnprintf_s under
// MSVC. Here with MSVC's _TRUNCATE behaviour: as much as fits, and -1 when
// something was cut off; a `count` short of the buffer caps the text.
inline int BrackwaterUcrtVsnprintfS(char* buffer, size_t size, size_t count, const char* format, va_list args) {
  if (buffer == nullptr || size == 0) {
    return -1;
  }
  const size_t room = count != _TRUNCATE && count < size ? count + 1 : size;
  const int written = vsnprintf(buffer, room, format, args);
  if (written < 0 || static_cast<size_t>(written) >= room) {
    return -1;
  }
  return written;
}
#define vsnprintf_s BrackwaterUcrtVsnprintfS
