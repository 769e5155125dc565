// Hands memory the process has freed back to the system. The allocator
// keeps freed blocks for later use, so after a burst of large RCON replies a
// server would otherwise stay at that burst's size until it stops.
//
// Linux: glibc's malloc_trim, which returns the free parts of every arena.
// Windows: the C runtime's _heapmin.
#pragma once

namespace simserver {

void ReleaseFreeMemory();

}  // namespace simserver
