// One 8-byte load or store that a hardware fault turns into `false` instead of
// ending the process. This is the only platform-specific piece of the raw
// memory accessors (raw_memory.h); each platform has one implementation file:
//   fault_guard_windows.cpp  structured exception handling around the access
//   fault_guard_linux.cpp    a SIGSEGV/SIGBUS handler that resumes a faulting
//                            guarded instruction at its failure exit
//
// Usage:
//   std::uint64_t word = 0;
//   if (!GuardedLoad64(address, &word)) { /* the address was bad */ }
//
// Contract, on every platform:
// - No alignment is required, and neither function checks its pointer: a null
//   or wild address is just another fault.
// - Both are safe to call from any number of threads at once and never throw.
// - A faulting store writes nothing: an 8-byte store that straddles into a
//   page it may not write leaves the writable part untouched too.
//
// Linux only:
// - The first call installs one process-wide SIGSEGV and SIGBUS handler. A
//   fault that is not one of ours goes on to the handler that was in place
//   before: a handler function, the default action (the process still dies by
//   that signal) or "ignore". A host that installs its own handler after the
//   first call must forward to the one it replaces.
// - The calling thread must not block SIGSEGV or SIGBUS: the kernel kills a
//   process whose fault signal is blocked.
// - Valgrind reports a guarded fault as an invalid access; it is expected.
#pragma once

#include <cstdint>

namespace BrackwaterKit {

// Copies the 8 bytes at `source` into *value and returns true. Returns false,
// leaving *value untouched, when the load faults. REQUIRES: value != nullptr.
bool GuardedLoad64(const void* source, std::uint64_t* value) noexcept;

// Stores `value` as the 8 bytes at `destination` and returns true. Returns
// false, having written nothing, when the store faults.
bool GuardedStore64(void* destination, std::uint64_t value) noexcept;

}  // namespace BrackwaterKit
