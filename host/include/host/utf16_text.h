// UTF-8 to UTF-16, as engine text needs it. Shared by FString and by anyone
// holding 16-bit text outside an FString (the plugin's module path, the
// simulated host's own records).
//
// Usage:
//   std::u16string units = HostText::Utf8ToUtf16("Blueprint'/Game/...'");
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

// Wide text to UTF-16. Where wchar_t is 16 bits (Windows) the text already is
// UTF-16: a high surrogate followed by a low one is one character outside the
// Basic Multilingual Plane and stays a pair; any other surrogate is lone and
// becomes U+FFFD. Where wchar_t is 32 bits each unit is a code point.
inline std::u16string WideToUtf16(const wchar_t* text) {
  std::u16string out;
  for (const wchar_t* cursor = text; cursor != nullptr && *cursor != 0; ++cursor) {
    char32_t codePoint = static_cast<char32_t>(*cursor);
    if constexpr (sizeof(wchar_t) == 2) {
      const auto next = static_cast<char32_t>(cursor[1]);
      if (codePoint >= 0xD800 && codePoint <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
        codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (next - 0xDC00);
        ++cursor;
      }
    }
    AppendCodePoint(out, codePoint);
  }
  return out;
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

}  // namespace HostText
