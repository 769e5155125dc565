// Every engine function, field and bit field the simulated host serves,
// with the native or layout member behind each name. GetAddress and
// GetBitField (name_resolution.cpp) serve exactly these rows.
//
// A native takes exactly the argument list the host's NativeCall passes for
// its name: Ret(Args...) for a static function; for a member function the
// object first, then Args. NativeCall passes that object as a DWORD64; a
// pointer travels in the same register on x86-64 (both calling conventions),
// so the native takes it as a pointer of the object's type. A field's layout
// member has the type the host's field accessor reads there.
//
// tests/real_host/native_shapes proves every row against the real host's
// headers; keep one row per line in the shapes below, which it reads.
#pragma once

#include <cstddef>
#include <tuple>

#include <API/ARK/Ark.h>
#include "sim/engine/allocator.h"
#include "sim/engine/begin_play.h"
#include "sim/engine/engine_functions.h"
#include "sim/engine/engine_names.h"
#include "sim/engine/object_layout.h"
#include "sim/host/class_reference.h"
#include "sim/host/rcon_connection.h"
#include "sim/host/served_rows.h"

namespace sim {

// "FWeakObjectPtr.Get(bool)" with the host's weak-reference fault
// (FailWeakObjectGet) in front of GetWeakObject.
UObject* GetWeakObjectUnlessBroken(FWeakObjectPtr* self, bool evenIfPendingKill);

inline constexpr std::tuple kServedFunctions{
    ServedFunction<&ConstructName>{names::kNameConstructor},
    ServedFunction<&FindPropertyByName>{names::kFindPropertyByName},
    ServedFunction<&GetWeakObjectUnlessBroken>{names::kWeakObjectGet},
    ServedFunction<&AssignWeakObject>{names::kWeakObjectAssign},
    ServedFunction<&SendRconMessage>{names::kRconSendMessage},
    ServedFunction<&EngineMalloc>{names::kMemoryMalloc},
    ServedFunction<&EngineRealloc>{names::kMemoryRealloc},
    ServedFunction<&EngineFree>{names::kMemoryFree},
    ServedFunction<&DinoStaticClass>{names::kDinoStaticClass},
    ServedFunction<&GetAllActorsOfClass>{names::kGetAllActorsOfClass},
    // Calling the resolved address of a hooked function runs its hooks.
    ServedFunction<&CallDinoBeginPlay>{names::kDinoBeginPlay},
    ServedFunction<&ClassToStringReference>{names::kClassToStringReference},
    ServedFunction<&CompareIgnoringAsciiCase>{names::kStricmpWide},
    ServedFunction<&ClientServerChatDirectMessage>{names::kServerChatDirectMessage},
};

inline constexpr ServedField kServedFields[] = {
    {names::kClassPrivate, offsetof(ObjectHeader, classPrivate)},
    {names::kClassDefaultObject, offsetof(ClassLayout, classDefaultObject)},
    {names::kPropertiesSize, offsetof(ClassLayout, propertiesSize)},
    {names::kElementSize, offsetof(PropertyLayout, elementSize)},
    {names::kArrayDim, offsetof(PropertyLayout, arrayDim)},
    {names::kPropertyFlags, offsetof(PropertyLayout, propertyFlags)},
    {names::kOffsetInternal, offsetof(PropertyLayout, offsetInternal)},
};

// Bit fields: the offset of the 32-bit word that holds the bit.
inline constexpr ServedField kServedBitFields[] = {
    {names::kIsAdmin, offsetof(PlayerControllerLayout, primalControllerFlags)},
};

}  // namespace sim
