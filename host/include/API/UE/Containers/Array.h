// TArray: the engine's growable array. A data pointer from the engine
// allocator, a 32-bit count and a 32-bit capacity; the holder frees the
// buffer through FMemory::Free, so either the host or the plugin may own a
// buffer the other filled.
//
// Usage:
//   TArray<AActor*> actors;
//   UGameplayStatics::GetAllActorsOfClass(world, cls, &actors);
//   for (AActor* actor : actors) { ... }
#pragma once

#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "API/UE/Containers/ContainersFwd.h"
#include "API/UE/HAL/Platform.h"
#include "API/UE/HAL/UnrealMemory.h"

template <int IndexSize>
class TSizedDefaultAllocator {};

template <typename InElementType, typename InAllocatorType>
class TArray {
 public:
  using ElementType = InElementType;
  using SizeType = int32;

  TArray() = default;
  TArray(const TArray&) = delete;
  TArray& operator=(const TArray&) = delete;
  TArray(TArray&& Other) noexcept
      : Data(std::exchange(Other.Data, nullptr)),
        ArrayNum(std::exchange(Other.ArrayNum, 0)),
        ArrayMax(std::exchange(Other.ArrayMax, 0)) {}
  TArray& operator=(TArray&& Other) noexcept {
    std::swap(Data, Other.Data);
    std::swap(ArrayNum, Other.ArrayNum);
    std::swap(ArrayMax, Other.ArrayMax);
    return *this;
  }
  ~TArray() {
    if (Data != nullptr) {
      FMemory::Free(Data);
    }
  }

  SizeType Num() const { return ArrayNum; }
  SizeType Max() const { return ArrayMax; }
  ElementType* GetData() { return Data; }
  const ElementType* GetData() const { return Data; }
  ElementType& operator[](SizeType Index) { return Data[Index]; }
  const ElementType& operator[](SizeType Index) const { return Data[Index]; }
  ElementType* begin() { return Data; }
  const ElementType* begin() const { return Data; }
  ElementType* end() { return Data + ArrayNum; }
  const ElementType* end() const { return Data + ArrayNum; }

  // Room for at least `Number` elements. Throws std::bad_alloc when the
  // engine allocator refuses; the array is then unchanged.
  void Reserve(SizeType Number) {
    if (Number > ArrayMax) {
      ResizeTo(Number);
    }
  }

  // Appends `Count` elements left unconstructed and returns the index of the
  // first. Throws std::bad_alloc when the array cannot grow; the array is
  // then unchanged.
  SizeType AddUninitialized(SizeType Count = 1) {
    const SizeType OldNum = ArrayNum;
    if (Count > ArrayMax - OldNum) {
      if (Count > (std::numeric_limits<SizeType>::max)() - OldNum) {
        throw std::bad_alloc();
      }
      long long Grown = ArrayMax > 0 ? ArrayMax : 16;
      while (Grown < static_cast<long long>(OldNum) + Count) {
        Grown *= 2;
      }
      ResizeTo(Grown > (std::numeric_limits<SizeType>::max)() ? (std::numeric_limits<SizeType>::max)()
                                                              : static_cast<SizeType>(Grown));
    }
    ArrayNum = OldNum + Count;
    return OldNum;
  }

 private:
  void ResizeTo(SizeType NewMax) {
    void* Grown = FMemory::Realloc(Data, static_cast<SIZE_T>(NewMax) * sizeof(ElementType), alignof(ElementType));
    if (Grown == nullptr) {
      throw std::bad_alloc();
    }
    Data = static_cast<ElementType*>(Grown);
    ArrayMax = NewMax;
  }

  ElementType* Data = nullptr;
  SizeType ArrayNum = 0;
  SizeType ArrayMax = 0;
};
