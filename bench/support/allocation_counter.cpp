/*
 * Replaces every global operator new and delete so that each heap allocation in the process passes
 * through Count, which files it under the host when the calling thread's host call depth is above
 * zero and under the plugin otherwise. CountedAllocations reads both totals, and an
 * AllocationWindow takes them at construction and turns the difference at Report into per-item
 * counters. Memory comes from malloc or aligned_alloc and every delete form hands it to free.
 */
#include "bench/support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "sim/engine/host_call_scope.h"

namespace benchutil {
namespace {

// Process-wide totals, bumped from any thread; relaxed order is enough because nothing else is
// ordered against these counts.
std::atomic<std::uint64_t> pluginAllocations{0};
std::atomic<std::uint64_t> hostAllocations{0};

void Count() noexcept {
  if (sim::HostCallDepth() > 0) {
    hostAllocations.fetch_add(1, std::memory_order_relaxed);
  } else {
    pluginAllocations.fetch_add(1, std::memory_order_relaxed);
  }
}

void* Allocate(std::size_t size, std::size_t alignment) noexcept {
  // Counted before the block is obtained, so an allocation that then fails still counts.
  Count();
  // malloc(0) may return null, which AllocateOrThrow would take for exhaustion; asking for one
  // byte gives a real block.
  if (size == 0) {
    size = 1;
  }
  // The plain forms pass alignment 0, which lands here too. Larger alignments round the size up:
  // 100 bytes at alignment 64 become (100 + 63) / 64 * 64 = 128.
  if (alignment <= alignof(std::max_align_t)) {
    return std::malloc(size);
  }
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

// The throwing forms of new must report failure with std::bad_alloc instead of returning null.
void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  void* block = Allocate(size, alignment);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  return block;
}

}  // namespace

AllocationCounts CountedAllocations() noexcept {
  return {pluginAllocations.load(std::memory_order_relaxed), hostAllocations.load(std::memory_order_relaxed)};
}

AllocationWindow::AllocationWindow() noexcept : start_(CountedAllocations()) {}

void AllocationWindow::Report(benchmark::State& state, double itemsPerIteration) const {
  const AllocationCounts end = CountedAllocations();
  // For example 10 iterations at 5 items each, with 50 plugin allocations in the window, give
  // allocs = 1.00.
  const double items = static_cast<double>(state.iterations()) * itemsPerIteration;
  // With no item, as in a run of zero iterations, no counter is set instead of dividing by zero.
  if (items <= 0) {
    return;
  }
  state.counters["allocs"] = static_cast<double>(end.plugin - start_.plugin) / items;
  state.counters["host_allocs"] = static_cast<double>(end.host - start_.host) / items;
}

}  // namespace benchutil

// The replaceable global allocation functions, every form, so that nothing
// escapes the count. Memory comes from malloc / aligned_alloc and goes back
// with free, whatever form released it.
void* operator new(std::size_t size) {
  return benchutil::AllocateOrThrow(size, 0);
}
void* operator new[](std::size_t size) {
  return benchutil::AllocateOrThrow(size, 0);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return benchutil::Allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return benchutil::Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return benchutil::AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return benchutil::AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return benchutil::Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return benchutil::Allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(block);
}
