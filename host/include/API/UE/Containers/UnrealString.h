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

#include "API/Base.h"
#include "API/UE/Containers/Array.h"
#include "API/UE/Containers/StringConv.h"
#include "API/UE/HAL/Platform.h"

class FString {
 public:
  FString() = default;
  // The host builds text from C strings. ANSI: each byte one unit, cast
  // through the (signed) char, so only ASCII survives; a byte past 127 turns
  // into a unit far outside Latin-1. Null is empty.
  ARK_API explicit FString(const ANSICHAR* Str);
  // Up to the first zero unit; null is empty.
  ARK_API explicit FString(const WIDECHAR* Str);
  // Exactly `Len` units, zero units included; empty when `Len` is not
  // positive, `Str` is null or its first unit is zero.
  ARK_API FString(int32 Len, const WIDECHAR* Str);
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
  static FString FromStringUTF8(const std::string input) { return FString(FUTF8ToTCHAR(input.c_str()).Get()); }
  std::string ToStringUTF8() const {
    const FTCHARToUTF8 bytes(**this, Len());
    return std::string(bytes.Get(), static_cast<std::size_t>(bytes.Length()));
  }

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
    const std::int32_t start = Len();
    ReserveUnits(static_cast<std::int32_t>(needed));
    Data.AddUninitialized(static_cast<std::int32_t>(needed) - Data.Num());
    std::memcpy(Data.GetData() + start, chars, static_cast<std::size_t>(count) * sizeof(TCHAR));
    Data[Data.Num() - 1] = 0;
  }

  // Room for `characterCount` characters and the terminator.
  void Reserve(std::int32_t characterCount) {
    if (characterCount > 0 && characterCount < (std::numeric_limits<std::int32_t>::max)()) {
      ReserveUnits(characterCount + 1);
    }
  }

 private:
  // Capacity grows by doubling from 16 units, so appending one by one stays
  // linear.
  void ReserveUnits(std::int32_t units) {
    if (units <= Data.Max()) {
      return;
    }
    std::int64_t capacity = Data.Max() > 0 ? Data.Max() : 16;
    while (capacity < units) {
      capacity *= 2;
    }
    Data.Reserve(capacity > (std::numeric_limits<std::int32_t>::max)() ? (std::numeric_limits<std::int32_t>::max)()
                                                                       : static_cast<std::int32_t>(capacity));
  }

  TArray<TCHAR> Data;
};
static_assert(sizeof(FString) == 16, "FString is one TArray");
