// What the plugin reaches in the engine on its own, beside the host's
// declarations (which it calls for everything else: field accessors such as
// ClassPrivateField(), UGameplayStatics::GetAllActorsOfClass, ...).
//
// ResolvedMember: an engine member function resolved once and kept, for the
// calls made per property or per owned actor. It calls the function exactly
// as the host's NativeCall<Ret, Args...>(object, name, args...) does; the
// descriptor it is built from (engine_names.h) spells Ret and Args as the
// host's declaration of that name does, which tests/real_host/native_shapes
// proves against the real host's headers.
//
// Usage:
//   static const ResolvedMember findProperty(EngineFunctions::kFindPropertyByName);
//   FProperty* property = findProperty(cls, name);
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <API/ARK/Ark.h>

namespace BrackwaterKit {

// An engine member function of `Object` under the engine name `name`,
// returning Ret and taking Args after the object.
template <typename Object, typename Ret, typename... Args>
struct EngineMember {
  std::string_view name;
  // How a hook's detour, and the original it calls, take the function: the
  // object first, typed.
  using Detour = Ret (*)(Object*, Args...);
};

template <typename Object, typename Ret, typename... Args>
class ResolvedMember {
 public:
  // Resolves the name now; a name the host does not know ends the server on
  // the real host (the simulated one throws std::runtime_error).
  explicit ResolvedMember(EngineMember<Object, Ret, Args...> member)
      : function_(reinterpret_cast<Function>(GetAddress(std::string(member.name)))) {}

  Ret operator()(Object* object, Args... args) const { return function_(reinterpret_cast<DWORD64>(object), args...); }

 private:
  // NativeCall's own shape: the object as a 64-bit word first.
  using Function = Ret (*)(DWORD64, Args...);
  Function function_;
};

// The named bit field of `object`: the 32-bit word at the host's address,
// shifted down by its bit position and masked to its width; 0 for a field
// the host reports as empty or out of the word.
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
