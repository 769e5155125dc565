// The engine allocator. Every buffer the host hands to the plugin (text,
// actor lists) was allocated here and must be released here; the plugin's
// own FString and TArray values allocate here too, so host and plugin can
// free each other's buffers.
//
// Usage:
//   void* block = FMemory::Malloc(64, 0);
//   FMemory::Free(block);
#pragma once

#include <cstdint>

#include "address.h"
#include "engine_names.h"

namespace FMemory {

using MallocFunction = void* (*)(std::uint64_t size, std::uint32_t alignment);
using ReallocFunction = void* (*)(void* block, std::uint64_t size, std::uint32_t alignment);
using FreeFunction = void (*)(void* block);

// The addresses are resolved once per module; the host never moves them.
inline void* Malloc(std::uint64_t size, std::uint32_t alignment = 0) {
  static const auto function = reinterpret_cast<MallocFunction>(GetAddress(EngineNames::kMemoryMalloc));
  return function(size, alignment);
}

inline void* Realloc(void* block, std::uint64_t size, std::uint32_t alignment = 0) {
  static const auto function = reinterpret_cast<ReallocFunction>(GetAddress(EngineNames::kMemoryRealloc));
  return function(block, size, alignment);
}

inline void Free(void* block) {
  static const auto function = reinterpret_cast<FreeFunction>(GetAddress(EngineNames::kMemoryFree));
  function(block);
}

}  // namespace FMemory
