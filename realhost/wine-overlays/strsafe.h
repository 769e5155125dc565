// Wine 8's strsafe.h declares only the error codes; Detours' modules.cpp
// uses two of the SDK's inline narrow string functions. Same contract as
// the SDK's: the result always ends in a zero (given any room at all), and
// a source that does not fit is cut and reported.
#pragma once

#include_next <strsafe.h>

#ifndef STRSAFE_MAX_CCH
#  define STRSAFE_MAX_CCH 2147483647
#endif

static inline HRESULT StringCchCopyA(char* destination, size_t capacity, const char* source) {
  if (capacity == 0 || capacity > STRSAFE_MAX_CCH) {
    return STRSAFE_E_INVALID_PARAM;
  }
  size_t copied = 0;
  while (copied + 1 < capacity && source[copied] != '\0') {
    destination[copied] = source[copied];
    ++copied;
  }
  destination[copied] = '\0';
  return source[copied] == '\0' ? S_OK : STRSAFE_E_INSUFFICIENT_BUFFER;
}

static inline HRESULT StringCchCatA(char* destination, size_t capacity, const char* source) {
  if (capacity == 0 || capacity > STRSAFE_MAX_CCH) {
    return STRSAFE_E_INVALID_PARAM;
  }
  size_t used = 0;
  while (used < capacity && destination[used] != '\0') {
    ++used;
  }
  // No terminator within the capacity leaves none to copy into: the copy
  // refuses it as the SDK does.
  return StringCchCopyA(destination + used, capacity - used, source);
}
