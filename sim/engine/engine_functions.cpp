/*
 * Implements the engine functions the host resolves by name by turning their raw engine arguments
 * into calls on the single engine from TheEngine(). Names go to the name table, property lookups
 * to the class registry, weak pointers to the object array, actor queries to the world and chat
 * messages to the player records. Weak pointers travel byte for byte between the opaque
 * FWeakObjectPtr and WeakReference. Actor arrays are written through ArrayLayout with the engine
 * allocator.
 */
#include "sim/engine/engine_functions.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "sim/engine/allocator.h"
#include "sim/engine/engine.h"
#include "sim/engine/engine_state.h"
#include "sim/engine/object_layout.h"

namespace sim {

// Any findType other than FNAME_Add only looks the text up. A null text never reaches the table
// and yields the default FName.
void ConstructName(FName* self, const char* text, EFindName findType) {
  *self = text != nullptr ? TheEngine().names.Make(text, findType == FNAME_Add) : FName();
}

FProperty* FindPropertyByName(UStruct* self, FName name) {
  return TheEngine().classes.FindProperty(self, name);
}

UObject* GetWeakObject(FWeakObjectPtr* self, bool evenIfPendingKill) {
  WeakReference reference;
  // Copies the opaque bytes into a WeakReference instead of casting the pointer; object_array.h
  // asserts that the two sizes are equal.
  std::memcpy(static_cast<void*>(&reference), self, sizeof reference);
  return static_cast<UObject*>(TheEngine().objects.Resolve(reference, evenIfPendingKill));
}

void AssignWeakObject(FWeakObjectPtr* self, const UObject* object) {
  const WeakReference reference = TheEngine().objects.MakeReference(object);
  // Stops the copy from writing past the storage of the FWeakObjectPtr.
  static_assert(sizeof reference <= sizeof *self);
  std::memcpy(self, &reference, sizeof reference);
}

UClass* DinoStaticClass() {
  return TheEngine().standard.dino;
}

void GetAllActorsOfClass(const UObject* worldContext, TSubclassOf<AActor>* actorClass, TArray<AActor*>* out) {
  // A null TSubclassOf pointer or a null class skips the world query and gives an empty list.
  UClass* cls = actorClass != nullptr ? actorClass->uClass : nullptr;
  const std::vector<AActor*> actors =
      cls != nullptr ? TheEngine().world.ActorsOf(worldContext, cls) : std::vector<AActor*>();
  ArrayLayout* array = AsLayout<ArrayLayout>(out);
  const auto count = static_cast<std::int32_t>(actors.size());
  // The buffer grows only when the count exceeds the capacity, and arrayMax never shrinks. With
  // arrayMax 4 and 6 actors, it is reallocated to 6 * 8 = 48 bytes on 64-bit and arrayMax becomes
  // 6.
  if (count > array->arrayMax) {
    void* grown = EngineRealloc(array->data, actors.size() * sizeof(AActor*), alignof(AActor*));
    if (grown == nullptr) {
      // Throws before data, arrayNum or arrayMax is assigned, so the array's fields keep their old
      // values.
      throw std::bad_alloc();
    }
    array->data = grown;
    array->arrayMax = count;
  }
  // Skips the copy when there are no actors, because data may still be null then.
  if (count > 0) {
    std::memcpy(array->data, actors.data(), actors.size() * sizeof(AActor*));
  }
  // The count is set last, so any old elements past it stay in the buffer but are hidden.
  array->arrayNum = count;
}

int CompareIgnoringAsciiCase(const wchar_t* first, const wchar_t* second) {
  // Through the unsigned unit, so that the order is the code units' order.
  const auto folded = [](wchar_t unit) -> long {
    // Goes through the unsigned type so that units above 0x7F sort above ASCII even where wchar_t
    // is signed. For example, 'B' folds to 98 and 'a' stays 97, a difference of 1.
    const auto value = static_cast<long>(static_cast<std::make_unsigned_t<wchar_t>>(unit));
    return value >= 'A' && value <= 'Z' ? value - 'A' + 'a' : value;
  };
  for (;; ++first, ++second) {
    const long difference = folded(*first) - folded(*second);
    // Stops at the first differing unit or at the end of the first text. A shorter first text
    // already differs at its terminator, so "abc" against "ABD" returns -1 at 'c' against 'd'.
    if (difference != 0 || *first == 0) {
      return difference < 0 ? -1 : difference > 0 ? 1 : 0;
    }
  }
}

void ClientServerChatDirectMessage(AShooterPlayerController* self, const FString* message, FLinearColor color,
                                   bool /*bold*/, const FString* /*senderId*/) {
  // Rejects the controller before the message is read.
  if (!IsPlayer(self)) {
    throw std::invalid_argument("ClientServerChatDirectMessage: not a connected player");
  }
  // The bold flag and the sender id are ignored, and the empty string records that no plugin path
  // applies.
  TheEngine().players.Record(self, PlayerMessage{std::string(), color, message->ToStringUTF8()});
}

}  // namespace sim
