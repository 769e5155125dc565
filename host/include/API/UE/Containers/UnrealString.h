// FString: the engine's text, a TArray of TCHAR units from the engine
// allocator holding the terminating zero too (empty: no buffer at all).
//
// 8-bit text comes in two readings, as in the engine: FString(const char*)
// and FString(std::string) read it as ANSI (only ASCII survives), while
// FromStringUTF8 decodes UTF-8. Format runs a {fmt} pattern over its
// arguments: text meant to be shown as it is goes in as the argument of "{}".
//
// Usage:
//   FString name = FString::FromStringUTF8("BrackwaterKit.Status");
//   FString line = FString::Format(L"{}", *name);
//   std::string back = line.ToStringUTF8();
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "Logger/spdlog/fmt/fmt.h"

#include "API/UE/Containers/Array.h"
#include "API/UE/Containers/StringConv.h"
#include "API/UE/HAL/Platform.h"

class FString {
 public:
  FString() = default;
  // ANSI: each byte one unit.
  explicit FString(const ANSICHAR* text) {
    const std::wstring units = HostText::AnsiToWide(text);
    AppendChars(units.data(), static_cast<std::int32_t>(units.size()));
  }
  explicit FString(const TCHAR* text) {
    if (text != nullptr) {
      AppendChars(text, static_cast<std::int32_t>(std::char_traits<TCHAR>::length(text)));
    }
  }
  // Exactly `count` units, zero units included.
  FString(std::int32_t count, const TCHAR* units) { AppendChars(units, count); }
  explicit FString(const std::string& ansi) : FString(ansi.c_str()) {}
  explicit FString(const std::wstring& wide) : FString(wide.c_str()) {}

  FString(const FString& other) { AppendChars(*other, other.Len()); }
  FString(FString&&) noexcept = default;
  FString& operator=(const FString& other) {
    FString copy(other);
    std::swap(Data, copy.Data);
    return *this;
  }
  FString& operator=(FString&&) noexcept = default;
  ~FString() = default;

  // UTF-8 up to its first zero byte.
  static FString FromStringUTF8(const std::string& utf8) {
    const std::wstring units = HostText::Utf8ToWide(utf8.c_str());
    return FString(static_cast<std::int32_t>(units.size()), units.data());
  }
  std::string ToStringUTF8() const { return HostText::WideToUtf8(**this, static_cast<std::size_t>(Len())); }

  // The {fmt} pattern `format` (char or wchar_t) over `args`, read back as
  // an FString: a char result through the ANSI reading.
  template <typename T, typename... Args>
  static FString Format(const T* format, Args&&... args) {
    static_assert(std::is_same_v<T, char> || std::is_same_v<T, wchar_t>, "format must be a char or wchar_t");
    const auto formatted = fmt::format(format, std::forward<Args>(args)...);
    return FString(formatted.c_str());
  }

  // Units before the terminator.
  std::int32_t Len() const { return Data.Num() > 0 ? Data.Num() - 1 : 0; }
  bool IsEmpty() const { return Len() == 0; }
  // The zero-terminated units; never null.
  const TCHAR* operator*() const { return Data.Num() > 0 ? Data.GetData() : TEXT(""); }

  TArray<TCHAR>& GetCharArray() { return Data; }
  const TArray<TCHAR>& GetCharArray() const { return Data; }

  // Appends `count` units and keeps the text terminated. Throws
  // std::bad_alloc when the engine allocator refuses.
  void AppendChars(const TCHAR* chars, std::int32_t count) {
    if (count <= 0) {
      return;
    }
    const std::int64_t needed = static_cast<std::int64_t>(Len()) + count + 1;
    if (needed > (std::numeric_limits<std::int32_t>::max)()) {
      throw std::bad_alloc();
    }
    ReserveUnits(static_cast<std::int32_t>(needed));
    std::memcpy(Data.Data + Len(), chars, static_cast<std::size_t>(count) * sizeof(TCHAR));
    Data.ArrayNum = static_cast<std::int32_t>(needed);
    Data.Data[Data.ArrayNum - 1] = 0;
  }

  // Room for `characterCount` characters and the terminator.
  void Reserve(std::int32_t characterCount) {
    if (characterCount > 0 && characterCount < (std::numeric_limits<std::int32_t>::max)()) {
      ReserveUnits(characterCount + 1);
    }
  }

 private:
  void ReserveUnits(std::int32_t units) {
    if (units <= Data.ArrayMax) {
      return;
    }
    std::int64_t capacity = Data.ArrayMax > 0 ? Data.ArrayMax : 16;
    while (capacity < units) {
      capacity *= 2;
    }
    capacity =
        capacity > (std::numeric_limits<std::int32_t>::max)() ? (std::numeric_limits<std::int32_t>::max)() : capacity;
    void* grown = FMemory::Realloc(Data.Data, static_cast<std::uint64_t>(capacity) * sizeof(TCHAR), alignof(TCHAR));
    if (grown == nullptr) {
      throw std::bad_alloc();
    }
    Data.Data = static_cast<TCHAR*>(grown);
    Data.ArrayMax = static_cast<std::int32_t>(capacity);
  }

  TArray<TCHAR> Data;
};
static_assert(sizeof(FString) == 16, "FString is one TArray");
