// Text conversions for engine text (TCHAR = wchar_t): UTF-8 to TCHAR and
// back. Where wchar_t is 16 bits (Windows) TCHAR text is UTF-16; where it is
// 32 bits each unit is a code point.
//
// UTF-8 to TCHAR is the host's conversion, by the engine's rules
// (GenericPlatform/GenericPlatformString.h): what does not decode becomes
// '?'. TCHAR units that are no character (a surrogate that does not pair)
// become U+FFFD in UTF-8.
//
// Usage:
//   const FUTF8ToTCHAR wide("Ruzadar");      // wide.Get(), wide.Length()
//   const FTCHARToUTF8 utf8(L"Ruzadar", 7);  // utf8.Get(), utf8.Length()
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "API/UE/HAL/Platform.h"
#include "GenericPlatform/GenericPlatformString.h"

// UTF-8 text as TCHAR units, zero-terminated.
class FUTF8ToTCHAR {
 public:
  // Up to the first zero byte; null is empty.
  explicit FUTF8ToTCHAR(const ANSICHAR* Source)
      : FUTF8ToTCHAR(Source, Source != nullptr ? static_cast<int32>(std::strlen(Source)) : 0) {}
  FUTF8ToTCHAR(const ANSICHAR* Source, int32 SourceLen) {
    if (Source == nullptr || SourceLen <= 0) {
      return;
    }
    const auto* Bytes = reinterpret_cast<const UTF8CHAR*>(Source);
    Units.resize(static_cast<std::size_t>(
        UE::Core::Private::GetConvertedLength(static_cast<const WIDECHAR*>(nullptr), Bytes, SourceLen)));
    const WIDECHAR* End = UE::Core::Private::Convert(Units.data(), static_cast<int32>(Units.size()), Bytes, SourceLen);
    Units.resize(End != nullptr ? static_cast<std::size_t>(End - Units.data()) : 0);
  }

  const TCHAR* Get() const { return Units.c_str(); }
  int32 Length() const { return static_cast<int32>(Units.size()); }

 private:
  std::wstring Units;
};

// TCHAR text as UTF-8, zero-terminated. A high surrogate followed by a low
// one is one character (16-bit units only).
class FTCHARToUTF8 {
 public:
  // Up to the first zero unit; null is empty.
  explicit FTCHARToUTF8(const TCHAR* Source)
      : FTCHARToUTF8(Source, Source != nullptr ? static_cast<int32>(std::char_traits<TCHAR>::length(Source)) : 0) {}
  FTCHARToUTF8(const TCHAR* Source, int32 SourceLen) {
    if (Source != nullptr && SourceLen > 0) {
      Encode(Source, static_cast<std::size_t>(SourceLen));
    }
  }

  const ANSICHAR* Get() const { return Bytes.c_str(); }
  int32 Length() const { return static_cast<int32>(Bytes.size()); }

 private:
  void Encode(const TCHAR* Units, std::size_t Count) {
    Bytes.reserve(Count);
    for (std::size_t Index = 0; Index < Count; ++Index) {
      // Through the unsigned type of the same width: a negative 32-bit unit is no code point.
      char32_t Unit = sizeof(TCHAR) == 2 ? static_cast<char16_t>(Units[Index]) : static_cast<char32_t>(Units[Index]);
      if (sizeof(TCHAR) == 2) {
        const char32_t Next = Index + 1 < Count ? static_cast<char16_t>(Units[Index + 1]) : 0;
        if (Unit >= 0xD800 && Unit <= 0xDBFF && Next >= 0xDC00 && Next <= 0xDFFF) {
          Unit = 0x10000 + ((Unit - 0xD800) << 10) + (Next - 0xDC00);
          ++Index;
        }
      }
      if (Unit > 0x10FFFF || (Unit >= 0xD800 && Unit <= 0xDFFF)) {
        Unit = 0xFFFD;
      }
      Append(Unit);
    }
  }

  void Append(char32_t CodePoint) {
    if (CodePoint < 0x80) {
      Bytes.push_back(static_cast<char>(CodePoint));
    } else if (CodePoint < 0x800) {
      Bytes.push_back(static_cast<char>(0xC0 | (CodePoint >> 6)));
      Bytes.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    } else if (CodePoint < 0x10000) {
      Bytes.push_back(static_cast<char>(0xE0 | (CodePoint >> 12)));
      Bytes.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
      Bytes.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    } else {
      Bytes.push_back(static_cast<char>(0xF0 | (CodePoint >> 18)));
      Bytes.push_back(static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F)));
      Bytes.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
      Bytes.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    }
  }

  std::string Bytes;
};
