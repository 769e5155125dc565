// Windows SDK declarations newer than Wine 8's headers that the STL's
// filesystem.cpp uses (values and layouts as documented for the SDK).
#pragma once
#ifndef SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
#  define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2
#endif
#ifndef FILE_DISPOSITION_FLAG_DELETE
#  define FILE_DISPOSITION_FLAG_DO_NOT_DELETE 0x00000000
#  define FILE_DISPOSITION_FLAG_DELETE 0x00000001
#  define FILE_DISPOSITION_FLAG_POSIX_SEMANTICS 0x00000002
#  define FILE_DISPOSITION_FLAG_FORCE_IMAGE_SECTION_CHECK 0x00000004
#  define FILE_DISPOSITION_FLAG_ON_CLOSE 0x00000008
#  define FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE 0x00000010
#endif
typedef struct _FILE_DISPOSITION_INFO_EX {
  DWORD Flags;
} FILE_DISPOSITION_INFO_EX, *PFILE_DISPOSITION_INFO_EX;
#ifndef _BRACKWATER_FILE_ID_128_DEFINED
#  define _BRACKWATER_FILE_ID_128_DEFINED
typedef struct _FILE_ID_128 {
  BYTE Identifier[16];
} FILE_ID_128, *PFILE_ID_128;
#endif
typedef struct _FILE_ID_INFO {
  ULONGLONG VolumeSerialNumber;
  FILE_ID_128 FileId;
} FILE_ID_INFO, *PFILE_ID_INFO;
#ifdef __cplusplus
extern "C" {
#endif
DWORD WINAPI GetTempPath2W(DWORD, LPWSTR);
_ACRTIMP int __cdecl ___lc_codepage_func(void);
#ifdef __cplusplus
}
#endif
