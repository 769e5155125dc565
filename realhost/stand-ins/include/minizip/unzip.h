// Stands in for minizip's reader of ZIP archives, with which the host's
// start-up unpacks a downloaded offset cache (Ark/ArkBaseApi.cpp). minizip
// has no Windows build here and the download never runs in the test host,
// so every archive fails to open: should anything reach it, the host's own
// "cannot extract" path follows.
#pragma once

#include <cstdint>

using uLong = unsigned long;
using ZPOS64_T = std::uint64_t;
using unzFile = void*;

inline constexpr int UNZ_OK = 0;
inline constexpr int UNZ_ERRNO = -1;

struct zlib_filefunc64_def {
  void* unused;
};

struct unz_global_info64 {
  ZPOS64_T number_entry;
  uLong size_comment;
};

struct unz_file_info64 {
  ZPOS64_T compressed_size;
  ZPOS64_T uncompressed_size;
  uLong size_filename;
};

inline unzFile unzOpen2_64(const void*, zlib_filefunc64_def*) {
  return nullptr;
}
inline int unzClose(unzFile) {
  return UNZ_ERRNO;
}
inline int unzCloseCurrentFile(unzFile) {
  return UNZ_ERRNO;
}
inline int unzGetGlobalInfo64(unzFile, unz_global_info64*) {
  return UNZ_ERRNO;
}
inline int unzGetCurrentFileInfo64(unzFile, unz_file_info64*, char*, uLong, void*, uLong, char*, uLong) {
  return UNZ_ERRNO;
}
inline int unzGoToFirstFile(unzFile) {
  return UNZ_ERRNO;
}
inline int unzGoToNextFile(unzFile) {
  return UNZ_ERRNO;
}
inline int unzOpenCurrentFile(unzFile) {
  return UNZ_ERRNO;
}
inline int unzReadCurrentFile(unzFile, void*, unsigned) {
  return UNZ_ERRNO;
}
