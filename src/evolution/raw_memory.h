// Raw reads and writes of engine memory that survive a bad address.
//
// Every read and write of an evolution value goes through these accessors,
// and so do the read of a reflected property's type identity and the read of
// a bit field the host locates. Each access is an 8-byte one under this
// platform's fault guard (fault_guard.h): an access violation or bus error
// during the access becomes `false` instead of ending the process. None of
// them throws, and none judges the value it reads; callers do. This is the
// one place where the plugin turns a number into an address it touches.
//
// Usage:
//   double progress = 0.0;
//   if (!ReadRawDouble(actor, row.offset, &progress)) { /* report */ }
//   std::uint32_t admin = 0;
//   if (ReadRawBitField(GetBitField(player, name), &admin) && admin != 0) { ... }
//
// Offsets are checked against a fixed window, 1 to kMaxRawOffset inclusive,
// so a corrupt offset can never reach far from the object. Any thread may
// call them at any time (see fault_guard.h for the one Linux precondition).
#pragma once

#include <cstdint>

#include <API/ARK/Ark.h>

namespace BrackwaterKit {

// The largest offset the accessors accept (1 MiB).
inline constexpr std::int32_t kMaxRawOffset = 0x100000;

// Copies the 8 bytes at object + offset into *out, bit for bit (a NaN keeps
// its payload, -0.0 its sign), and returns true. No alignment is required.
// Returns false, leaving *out untouched, when `object` or `out` is null, when
// `offset` is outside 1..kMaxRawOffset, or when the read faults.
bool ReadRawDouble(const void* object, std::int32_t offset, double* out) noexcept;

// Stores the 8 bytes of `value` at object + offset and returns true. Returns
// false, having written nothing, when `object` is null, when `offset` is
// outside 1..kMaxRawOffset, when `value` is NaN or infinite, or when the
// store faults.
bool WriteRawDouble(void* object, std::int32_t offset, double value) noexcept;

// Copies the first pointer-sized word of the property object, which names
// its concrete property class, into *out and returns true exactly when that
// word is non-zero (a zero word is still copied). Returns false, leaving *out
// untouched, when either pointer is null or when the read faults.
bool ReadTypeIdentity(const void* property, std::uintptr_t* out) noexcept;

// The value of a bit field as the host's GetBitField locates it: the 32-bit
// word at the absolute address `field.offset`, shifted down by
// `field.bit_position` and masked to `field.num_bits` (all 32 bits from 32
// up). Stores it in *out and returns true. Returns false, leaving *out
// untouched, for a field of no bits or one that starts beyond its word, a
// null address, or a read that faults. The word is read as the aligned
// 8-byte block (or two) holding it, which lie in the word's own page(s), so
// no byte outside those pages is touched.
bool ReadRawBitField(const BitField& field, std::uint32_t* out) noexcept;

}  // namespace BrackwaterKit
