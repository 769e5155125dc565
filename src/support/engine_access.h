// Typed access to what the host resolves by name (names: engine_names.h).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include <API/ARK/Ark.h>

namespace BrackwaterKit {

// The named engine function; `Function` must be its calling shape.
template <typename Function>
Function ResolveFunction(const std::string& name) {
  return reinterpret_cast<Function>(GetAddress(name));
}

// The named field of `object`, typed as it holds.
template <typename T>
T& FieldOf(const void* object, const std::string& name) {
  return *reinterpret_cast<T*>(static_cast<std::uintptr_t>(GetAddress(object, name)));
}

// The named bit field of `object`: the 32-bit word at the host's address,
// shifted down by its bit position and masked to its width.
inline std::uint32_t ReadBitField(const void* object, const std::string& name) {
  const BitField field = GetBitField(object, name);
  if (field.num_bits == 0 || field.bit_position >= 32) {
    return 0;
  }
  std::uint32_t word = 0;
  std::memcpy(&word, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(field.offset)), sizeof word);
  const std::uint64_t mask = field.num_bits >= 32 ? 0xFFFFFFFFULL : ((1ULL << field.num_bits) - 1);
  return static_cast<std::uint32_t>((word >> field.bit_position) & mask);
}

}  // namespace BrackwaterKit
