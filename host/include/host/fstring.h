// FString: the engine's text. UTF-16 code units in a buffer from the engine
// allocator: a data pointer, a 32-bit count of units that includes the
// terminating zero (0 when empty), and a 32-bit capacity.
//
// The host hands FStrings to the plugin by value (class Blueprint text) and
// takes them by reference (command names, messages); whichever side ends up
// holding one releases its buffer through FMemory::Free when it is destroyed.
//
// Usage:
//   FString name("BrackwaterKit.Status");   // from 8-bit (UTF-8) text
//   name.AppendChars(u"!", 1);
//   std::u16string_view units(*name, name.Len());
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>
#include <utility>

#include "memory.h"
#include "utf16_text.h"

struct FString {
  // One UTF-16 unit. A member type, not a global TCHAR: <windows.h> owns
  // that name, and the plugin includes both.
  using CharType = char16_t;

  CharType* Data = nullptr;
  std::int32_t ArrayNum = 0;  // units in use, terminator included; 0 when empty
  std::int32_t ArrayMax = 0;  // units allocated

  FString() = default;

  // From 8-bit text, read as UTF-8; a byte that does not start a valid
  // sequence becomes U+FFFD.
  explicit FString(std::string_view utf8) {
    const std::u16string units = HostText::Utf8ToUtf16(utf8);
    AppendChars(units.data(), static_cast<std::int32_t>(units.size()));
  }
  explicit FString(const char* utf8) : FString(std::string_view(utf8 ? utf8 : "")) {}

  // From UTF-16 units, as they are.
  explicit FString(std::u16string_view units) { AppendChars(units.data(), static_cast<std::int32_t>(units.size())); }
  // From wide text: UTF-16 where wchar_t is 16 bits, code points where it is
  // 32 bits; a surrogate that cannot pair becomes U+FFFD.
  explicit FString(const wchar_t* wide) {
    const std::u16string units = HostText::WideToUtf16(wide);
    AppendChars(units.data(), static_cast<std::int32_t>(units.size()));
  }

  FString(const FString& other) { AppendChars(other.Data, other.Len()); }
  FString(FString&& other) noexcept
      : Data(std::exchange(other.Data, nullptr)),
        ArrayNum(std::exchange(other.ArrayNum, 0)),
        ArrayMax(std::exchange(other.ArrayMax, 0)) {}
  FString& operator=(FString other) noexcept {
    std::swap(Data, other.Data);
    std::swap(ArrayNum, other.ArrayNum);
    std::swap(ArrayMax, other.ArrayMax);
    return *this;
  }
  ~FString() {
    if (Data != nullptr) {
      FMemory::Free(Data);
    }
  }

  // Units before the terminator.
  std::int32_t Len() const { return ArrayNum > 0 ? ArrayNum - 1 : 0; }
  bool IsEmpty() const { return Len() == 0; }

  // The zero-terminated units; never null.
  const CharType* operator*() const { return Data != nullptr ? Data : u""; }

  // Appends `count` units and keeps the text terminated. Throws
  // std::bad_alloc when the engine allocator refuses.
  void AppendChars(const CharType* chars, std::int32_t count) {
    if (count <= 0) {
      return;
    }
    const std::int64_t needed = static_cast<std::int64_t>(Len()) + count + 1;
    if (needed > std::numeric_limits<std::int32_t>::max()) {
      throw std::bad_alloc();
    }
    Reserve(static_cast<std::int32_t>(needed));
    std::memcpy(Data + Len(), chars, static_cast<std::size_t>(count) * sizeof(CharType));
    ArrayNum = static_cast<std::int32_t>(needed);
    Data[ArrayNum - 1] = 0;
  }

 private:
  void Reserve(std::int32_t units) {
    if (units <= ArrayMax) {
      return;
    }
    std::int64_t capacity = ArrayMax > 0 ? ArrayMax : 16;
    while (capacity < units) {
      capacity *= 2;
    }
    capacity =
        capacity > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max() : capacity;
    void* grown = FMemory::Realloc(Data, static_cast<std::uint64_t>(capacity) * sizeof(CharType), alignof(CharType));
    if (grown == nullptr) {
      throw std::bad_alloc();
    }
    Data = static_cast<CharType*>(grown);
    ArrayMax = static_cast<std::int32_t>(capacity);
  }
};
static_assert(sizeof(FString) == 16, "FString is a pointer and two 32-bit counts");
