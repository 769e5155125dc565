// Stands in for minizip's Windows file functions (see unzip.h beside it).
#pragma once

#include <minizip/unzip.h>

inline void fill_win32_filefunc64W(zlib_filefunc64_def* functions) {
  functions->unused = nullptr;
}
