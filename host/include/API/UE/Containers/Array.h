// TArray: the engine's growable array. A data pointer from the engine
// allocator, a 32-bit count and a 32-bit capacity; the holder frees the
// buffer through FMemory::Free. The fields are public for the host's own
// code (which fills arrays); the plugin reads through Num, [] and range-for.
#pragma once

#include <cstdint>
#include <utility>

#include "API/UE/HAL/UnrealMemory.h"

template <typename T>
class TArray {
 public:
  TArray() = default;
  TArray(const TArray&) = delete;
  TArray& operator=(const TArray&) = delete;
  TArray(TArray&& other) noexcept
      : Data(std::exchange(other.Data, nullptr)),
        ArrayNum(std::exchange(other.ArrayNum, 0)),
        ArrayMax(std::exchange(other.ArrayMax, 0)) {}
  TArray& operator=(TArray&& other) noexcept {
    std::swap(Data, other.Data);
    std::swap(ArrayNum, other.ArrayNum);
    std::swap(ArrayMax, other.ArrayMax);
    return *this;
  }
  ~TArray() {
    if (Data != nullptr) {
      FMemory::Free(Data);
    }
  }

  std::int32_t Num() const { return ArrayNum; }
  std::int32_t Max() const { return ArrayMax; }
  T* GetData() const { return Data; }
  T* begin() const { return Data; }
  T* end() const { return Data + ArrayNum; }
  T& operator[](std::int32_t index) const { return Data[index]; }

  T* Data = nullptr;
  std::int32_t ArrayNum = 0;
  std::int32_t ArrayMax = 0;
};
static_assert(sizeof(TArray<void*>) == 16, "TArray is a pointer and two 32-bit counts");
