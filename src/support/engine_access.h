// What the plugin reaches in the engine on its own, beside the host's
// declarations (which it calls for everything else: field accessors such as
// ClassPrivateField(), UGameplayStatics::GetAllActorsOfClass, ...). A bit
// field's word is read through the guarded raw accessors
// (evolution/raw_memory.h).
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

#include <bit>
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
      : function_(std::bit_cast<Function>(GetAddress(std::string(member.name)))) {}

  Ret operator()(Object* object, Args... args) const { return function_(std::bit_cast<DWORD64>(object), args...); }

 private:
  // NativeCall's own shape: the object as a 64-bit word first. Both
  // conversions keep the bits: the host hands the function out as an untyped
  // address, and the engine takes the object's address as a number.
  using Function = Ret (*)(DWORD64, Args...);
  Function function_;
};

}  // namespace BrackwaterKit
