// The engine allocator behind "FMemory.Malloc/Realloc/Free", with accounting.
//
// Every block it hands out is recorded, so the number of blocks in flight
// between the host, plugins and tests is known exactly (the simulation's own
// tables never allocate here), and a Free or Realloc of a block it did not
// hand out (a foreign pointer or a double free) is a plugin bug: it prints the
// address to stderr and aborts the process.
//
// Contract, per call:
//   EngineMalloc(size, alignment): a block of at least `size` bytes (a
//     zero size still gets a distinct block) aligned to `alignment`, or to
//     16 when it is 0; alignment must be a power of two (else abort). Null
//     when memory is exhausted or FailNextAllocation() is armed.
//   EngineRealloc(block, size, alignment): null block = EngineMalloc; zero
//     size frees the block and returns null; otherwise a new block with the
//     first min(old, new) bytes, the old one freed. On failure returns null
//     and the old block stays valid.
//   EngineFree(block): null is ignored.
// All three are thread-safe.
#pragma once

#include <cstdint>

#include <API/UE/HAL/Platform.h>

namespace sim {

void* EngineMalloc(uint64 size, uint32 alignment);
void* EngineRealloc(void* block, uint64 size, uint32 alignment);
void EngineFree(void* block);

}  // namespace sim
