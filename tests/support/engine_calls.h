// What tests that drive the engine directly need beside the host's own
// declarations, which they call as the plugin does: FName(text, FNAME_Add),
// cls->FindPropertyByName(name), weak = object, weak.Get(),
// actor->ClassPrivateField(), UGameplayStatics::GetAllActorsOfClass(...),
// connection->SendMessageW(...), dino->BeginPlay().
#pragma once

#include <API/ARK/Ark.h>

namespace testsupport {

// The shape of a hook's detour (and of the original it calls) for the
// engine member function `Member` of the host's declarations: the object
// first, then the member's arguments.
template <auto Member>
struct DetourOf;

template <typename Object, typename Ret, typename... Args, Ret (Object::*Member)(Args...)>
struct DetourOf<Member> {
  using Type = Ret (*)(Object*, Args...);
};

using DinoBeginPlay = DetourOf<&APrimalDinoCharacter::BeginPlay>::Type;

}  // namespace testsupport
