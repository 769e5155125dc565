// TArray: the engine's growable array, as the host fills it (for example the
// actor list of GetAllActorsOfClass). Same three fields as FString: a data
// pointer from the engine allocator, a 32-bit count and a 32-bit capacity.
// The holder releases the buffer through FMemory::Free when it is destroyed.
#pragma once

#include <cstdint>
#include <utility>

#include "memory.h"

template <typename T>
struct TArray {
  T* Data = nullptr;
  std::int32_t ArrayNum = 0;
  std::int32_t ArrayMax = 0;

  TArray() = default;
  TArray(const TArray&) = delete;
  TArray& operator=(const TArray&) = delete;
  TArray(TArray&& other) noexcept
      : Data(std::exchange(other.Data, nullptr)),
        ArrayNum(std::exchange(other.ArrayNum, 0)),
        ArrayMax(std::exchange(other.ArrayMax, 0)) {}
  TArray& operator=(TArray&&) = delete;
  ~TArray() {
    if (Data != nullptr) {
      FMemory::Free(Data);
    }
  }

  std::int32_t Num() const { return ArrayNum; }
  T* begin() const { return Data; }
  T* end() const { return Data + ArrayNum; }
  T& operator[](std::int32_t index) const { return Data[index]; }
};
static_assert(sizeof(TArray<void*>) == 16, "TArray is a pointer and two 32-bit counts");
