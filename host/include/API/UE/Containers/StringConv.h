// Text conversions for engine text (TCHAR = wchar_t): UTF-8 to UTF-16 and
// to TCHAR, TCHAR to UTF-8, and the engine's ANSI reading of 8-bit text.
// Where wchar_t is 16 bits (Windows) TCHAR text is UTF-16; where it is 32
// bits each unit is a code point.
//
// Usage:
//   std::wstring units = HostText::Utf8ToWide("Blueprint'/Game/...'");
//   std::string utf8 = HostText::WideToUtf8(units.data(), units.size());
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace HostText {

// Appends one code point; surrogates and values past U+10FFFF become U+FFFD.
inline void AppendCodePoint(std::u16string& out, char32_t codePoint) {
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    codePoint = 0xFFFD;
  }
  if (codePoint < 0x10000) {
    out.push_back(static_cast<char16_t>(codePoint));
    return;
  }
  const char32_t offset = codePoint - 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
}

// A byte that does not start a valid, shortest-form sequence becomes U+FFFD
// and decoding resumes at the next byte.
inline std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t index = 0;
  while (index < text.size()) {
    const auto lead = static_cast<unsigned char>(text[index]);
    int trailing = 0;
    char32_t codePoint = lead;
    if (lead >= 0xC2 && lead <= 0xDF) {
      trailing = 1;
      codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      trailing = 2;
      codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      trailing = 3;
      codePoint = lead & 0x07;
    } else if (lead >= 0x80) {
      AppendCodePoint(out, 0xFFFD);
      ++index;
      continue;
    }
    bool valid = index + static_cast<std::size_t>(trailing) < text.size();
    for (int i = 1; valid && i <= trailing; ++i) {
      const auto next = static_cast<unsigned char>(text[index + static_cast<std::size_t>(i)]);
      valid = (next & 0xC0) == 0x80;
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool overlong = (trailing == 2 && codePoint < 0x800) || (trailing == 3 && codePoint < 0x10000);
    if (!valid || overlong) {
      AppendCodePoint(out, 0xFFFD);
      ++index;
      continue;
    }
    AppendCodePoint(out, codePoint);
    index += static_cast<std::size_t>(trailing) + 1;
  }
  return out;
}

// UTF-8 to TCHAR text, decoded as Utf8ToUtf16 does.
inline std::wstring Utf8ToWide(std::string_view text) {
  const std::u16string units = Utf8ToUtf16(text);
  std::wstring out;
  out.reserve(units.size());
  for (std::size_t index = 0; index < units.size(); ++index) {
    char32_t unit = units[index];
    if constexpr (sizeof(wchar_t) == 4) {
      // Utf8ToUtf16 only writes whole pairs.
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (units[index + 1] - 0xDC00);
        ++index;
      }
    }
    out.push_back(static_cast<wchar_t>(unit));
  }
  return out;
}

inline void AppendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

// TCHAR text to UTF-8. A high surrogate followed by a low one is one
// character (16-bit units only); any other surrogate, and any unit that is
// no code point, becomes U+FFFD.
inline std::string WideToUtf8(const wchar_t* units, std::size_t count) {
  std::string out;
  out.reserve(count);
  for (std::size_t index = 0; index < count; ++index) {
    // Through the unsigned type of the same width: a negative 32-bit unit is no code point.
    char32_t unit = sizeof(wchar_t) == 2 ? static_cast<char16_t>(units[index]) : static_cast<char32_t>(units[index]);
    if constexpr (sizeof(wchar_t) == 2) {
      const char32_t next = index + 1 < count ? static_cast<char16_t>(units[index + 1]) : 0;
      if (unit >= 0xD800 && unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
        ++index;
      }
    }
    if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF)) {
      unit = 0xFFFD;
    }
    AppendUtf8(out, unit);
  }
  return out;
}

// The engine's ANSI reading of 8-bit text: each byte becomes one unit by a
// plain cast through the (signed) char, so only ASCII survives; a byte past
// 127 turns into a unit far outside Latin-1.
inline std::wstring AnsiToWide(const char* text) {
  std::wstring out;
  for (const char* cursor = text; cursor != nullptr && *cursor != 0; ++cursor) {
    out.push_back(static_cast<wchar_t>(*cursor));
  }
  return out;
}

}  // namespace HostText
