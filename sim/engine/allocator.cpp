/*
 * Implements the engine allocator as one process-wide Allocator, reached through TheAllocator,
 * that maps every block it hands out to the size asked for and its effective alignment, under one
 * mutex. Allocate first consumes the one-shot failure flag, then allocates with aligned nothrow
 * operator new outside the lock, and records the block afterwards. Release removes the record
 * before deleting the block with its recorded alignment. Reallocate is built as lookup, allocate,
 * copy, release. Any pointer missing from the map goes to Die, which aborts.
 */
#include "sim/engine/allocator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

#include "sim/engine/engine.h"

namespace sim {
namespace {

constexpr std::uint32_t kDefaultAlignment = alignof(std::max_align_t);

// size is the caller's request, kept as 0 even when one byte is allocated, and it bounds
// Reallocate's copy; alignment must match the one passed to the aligned operator delete.
struct Block {
  std::uint64_t size;
  std::uint32_t alignment;
};

// The bookkeeping uses the ordinary heap: only what callers asked for is
// counted.
class Allocator {
 public:
  void* Allocate(std::uint64_t size, std::uint32_t alignment) {
    const std::uint32_t effective = EffectiveAlignment(alignment);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The flag is one-shot and is taken by the next Allocate, including one made inside
      // Reallocate; that reallocation then returns null and leaves the old block valid.
      if (failNext_) {
        failNext_ = false;
        return nullptr;
      }
    }
    if (size > static_cast<std::uint64_t>(PTRDIFF_MAX)) {
      return nullptr;
    }
    // A zero size gets one real byte, so each zero-size request still receives its own distinct
    // recorded address.
    const std::size_t bytes = size == 0 ? 1 : static_cast<std::size_t>(size);
    void* block = ::operator new(bytes, std::align_val_t(effective), std::nothrow);
    if (block == nullptr) {
      return nullptr;
    }
    // The lock is taken again only after operator new returns, so the allocation itself runs
    // unlocked.
    std::lock_guard<std::mutex> lock(mutex_);
    blocks_.emplace(block, Block{size, effective});
    return block;
  }

  void* Reallocate(void* block, std::uint64_t size, std::uint32_t alignment) {
    if (block == nullptr) {
      return Allocate(size, alignment);
    }
    if (size == 0) {
      Release(block, "FMemory.Realloc");
      return nullptr;
    }
    // The lookup comes before Allocate, so a foreign pointer aborts before any new block exists.
    const Block old = Lookup(block, "FMemory.Realloc");
    // The block is never grown in place: growing 100 bytes to 200 copies 100 and leaves the rest
    // uninitialised, while shrinking to 40 copies 40.
    void* grown = Allocate(size, alignment);
    if (grown == nullptr) {
      return nullptr;
    }
    // (std::min): <windows.h>, which the host's headers include without
    // NOMINMAX, defines min and max as macros.
    std::memcpy(grown, block, static_cast<std::size_t>((std::min)(old.size, size)));
    Release(block, "FMemory.Realloc");
    return grown;
  }

  void Release(void* block, const char* caller) {
    if (block == nullptr) {
      return;
    }
    Block found{};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const auto it = blocks_.find(block);
      if (it == blocks_.end()) {
        Die(block, caller);
      }
      // The record is erased while still locked, so a second Release of the same pointer finds
      // nothing and dies; the saved alignment goes to the matching delete.
      found = it->second;
      blocks_.erase(it);
    }
    ::operator delete(block, std::align_val_t(found.alignment));
  }

  std::int64_t Live() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<std::int64_t>(blocks_.size());
  }

  void FailNext() {
    std::lock_guard<std::mutex> lock(mutex_);
    failNext_ = true;
  }

 private:
  Block Lookup(void* block, const char* caller) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = blocks_.find(block);
    if (it == blocks_.end()) {
      Die(block, caller);
    }
    return it->second;
  }

  // For example, 0 becomes kDefaultAlignment, 8 is raised to it, 64 stays 64, and 24 aborts
  // because 24 & 23 is 16.
  static std::uint32_t EffectiveAlignment(std::uint32_t alignment) {
    if (alignment == 0) {
      return kDefaultAlignment;
    }
    if ((alignment & (alignment - 1)) != 0) {
      std::fprintf(stderr, "FMemory: alignment %u is not a power of two\n", alignment);
      std::abort();
    }
    return (std::max)(alignment, kDefaultAlignment);
  }

  [[noreturn]] static void Die(void* block, const char* caller) {
    // "0x" spelled out: msvcrt's %p prints the digits alone.
    std::fprintf(stderr, "%s: block 0x%llx was not handed out by FMemory (foreign pointer or double free)\n", caller,
                 static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(block)));
    std::fflush(stderr);
    std::abort();
  }

  std::mutex mutex_;
  std::unordered_map<void*, Block> blocks_;
  bool failNext_ = false;
};

Allocator& TheAllocator() {
  // Never destroyed: plugins and static FStrings may free after main returns.
  static Allocator* const allocator = new Allocator();
  return *allocator;
}

}  // namespace

void* EngineMalloc(uint64 size, uint32 alignment) {
  return TheAllocator().Allocate(size, alignment);
}

void* EngineRealloc(void* block, uint64 size, uint32 alignment) {
  return TheAllocator().Reallocate(block, size, alignment);
}

void EngineFree(void* block) {
  TheAllocator().Release(block, "FMemory.Free");
}

// The count of blocks handed out and not yet freed: two mallocs and one free leave 1.
std::int64_t LiveAllocations() {
  return TheAllocator().Live();
}

void FailNextAllocation() {
  TheAllocator().FailNext();
}

}  // namespace sim
