// The engine allocator. Every buffer the host hands out (text, actor lists)
// comes from here and goes back here; the plugin's own FString and TArray
// values allocate here too, so either side may free the other's buffers.
#pragma once

#include <cstdint>
#include <string>

#include "API/Base.h"

struct FMemory {
  static void* Malloc(std::uint64_t size, std::uint32_t alignment = 0) {
    using Function = void* (*)(std::uint64_t, std::uint32_t);
    static const auto function = reinterpret_cast<Function>(GetAddress(MallocName()));
    return function(size, alignment);
  }

  static void* Realloc(void* block, std::uint64_t size, std::uint32_t alignment = 0) {
    using Function = void* (*)(void*, std::uint64_t, std::uint32_t);
    static const auto function = reinterpret_cast<Function>(GetAddress(ReallocName()));
    return function(block, size, alignment);
  }

  static void Free(void* block) {
    using Function = void (*)(void*);
    static const auto function = reinterpret_cast<Function>(GetAddress(FreeName()));
    function(block);
  }

 private:
  static const std::string& MallocName() {
    static const std::string name = "FMemory.Malloc(unsigned__int64,unsignedint)";
    return name;
  }
  static const std::string& ReallocName() {
    static const std::string name = "FMemory.Realloc(void*,unsigned__int64,unsignedint)";
    return name;
  }
  static const std::string& FreeName() {
    static const std::string name = "FMemory.Free(void*)";
    return name;
  }
};
