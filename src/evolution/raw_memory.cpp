#include "evolution/raw_memory.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "evolution/fault_guard.h"

namespace BrackwaterKit {
namespace {

static_assert(sizeof(double) == sizeof(std::uint64_t));
static_assert(sizeof(std::uintptr_t) == sizeof(std::uint64_t), "the type identity is read as one 8-byte word");

// 0 and negatives wrap to huge values, so one unsigned comparison checks both
// ends; subtracting after the conversion keeps INT32_MIN well defined.
bool IsInWindow(std::int32_t offset) noexcept {
  return static_cast<std::uint32_t>(offset) - 1U <= static_cast<std::uint32_t>(kMaxRawOffset - 1);
}

// Integer arithmetic: an object near the top of the address space wraps to
// an address that faults, where pointer arithmetic would be undefined.
std::uintptr_t FieldAddress(const void* object, std::int32_t offset) noexcept {
  return reinterpret_cast<std::uintptr_t>(object) + static_cast<std::uintptr_t>(offset);
}

}  // namespace

bool ReadRawDouble(const void* object, std::int32_t offset, double* out) noexcept {
  if (object == nullptr || out == nullptr || !IsInWindow(offset)) {
    return false;
  }
  std::uint64_t bits = 0;
  if (!GuardedLoad64(reinterpret_cast<const void*>(FieldAddress(object, offset)), &bits)) {
    return false;
  }
  std::memcpy(out, &bits, sizeof bits);
  return true;
}

bool WriteRawDouble(void* object, std::int32_t offset, double value) noexcept {
  if (object == nullptr || !IsInWindow(offset) || !std::isfinite(value)) {
    return false;
  }
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return GuardedStore64(reinterpret_cast<void*>(FieldAddress(object, offset)), bits);
}

bool ReadTypeIdentity(const void* property, std::uintptr_t* out) noexcept {
  if (property == nullptr || out == nullptr) {
    return false;
  }
  std::uint64_t word = 0;
  if (!GuardedLoad64(property, &word)) {
    return false;
  }
  *out = static_cast<std::uintptr_t>(word);
  return *out != 0;
}

bool ReadRawBitField(const BitField& field, std::uint32_t* out) noexcept {
  if (out == nullptr || field.num_bits == 0 || field.bit_position >= 32 || field.offset == 0) {
    return false;
  }
  // The aligned blocks the 4 bytes lie in: one, or two when the word crosses
  // an 8-byte boundary. An aligned block never crosses a page, so it faults
  // exactly when the word's own bytes would.
  constexpr std::size_t kBlock = sizeof(std::uint64_t);
  const std::uint64_t first = field.offset & ~std::uint64_t{kBlock - 1};
  const auto skip = static_cast<std::size_t>(field.offset - first);
  std::uint64_t block = 0;
  unsigned char bytes[2 * kBlock] = {};
  for (std::size_t i = 0; i * kBlock < skip + sizeof(std::uint32_t); ++i) {
    if (!GuardedLoad64(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first + i * kBlock)), &block)) {
      return false;
    }
    std::memcpy(bytes + i * kBlock, &block, sizeof block);
  }
  std::uint32_t word = 0;
  std::memcpy(&word, bytes + skip, sizeof word);
  const std::uint64_t mask = field.num_bits >= 32 ? 0xFFFFFFFFULL : ((1ULL << field.num_bits) - 1);
  *out = static_cast<std::uint32_t>((word >> field.bit_position) & mask);
  return true;
}

}  // namespace BrackwaterKit
