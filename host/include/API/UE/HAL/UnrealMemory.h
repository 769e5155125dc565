// The engine allocator. Every buffer the host hands out (text, actor lists)
// comes from here and goes back here; the plugin's own FString and TArray
// values allocate here too, so either side may free the other's buffers.
#pragma once

#include <string>

#include "API/Fields.h"
#include "API/UE/HAL/MemoryBase.h"
#include "API/UE/HAL/Platform.h"

struct FMemory {
  static void* Malloc(SIZE_T Count, uint32 Alignment = DEFAULT_ALIGNMENT) {
    static const std::string name = "FMemory.Malloc(unsigned__int64,unsignedint)";
    return NativeCall<void*, unsigned long long, unsigned int>(nullptr, name, Count, Alignment);
  }

  // A null block is a fresh Malloc of `Size` bytes, with the allocator's own
  // alignment.
  static void* Realloc(void* Original, SIZE_T Size, uint32 Alignment = DEFAULT_ALIGNMENT) {
    if (!Original) {
      return Malloc(Size);
    }
    static const std::string name = "FMemory.Realloc(void*,unsigned__int64,unsignedint)";
    return NativeCall<void*, void*, unsigned long long, unsigned int>(nullptr, name, Original, Size, Alignment);
  }

  static void Free(void* Original) {
    static const std::string name = "FMemory.Free(void*)";
    NativeCall<void, void*>(nullptr, name, Original);
  }
};
