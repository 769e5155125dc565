#include "sim/engine/engine_functions.h"

#include <cstring>
#include <new>

#include "sim/engine/allocator.h"
#include "sim/engine/engine_state.h"

namespace sim {

FName* ConstructName(FName* self, const char* text, int findMode) {
  *self = text != nullptr ? TheEngine().names.Make(text, findMode == FNAME_Add) : FName{};
  return self;
}

FProperty* FindPropertyByName(UStruct* self, FName name) {
  return TheEngine().classes.FindProperty(self, name);
}

UObject* GetWeakObject(FWeakObjectPtr* self, bool evenIfPendingKill) {
  WeakReference reference;
  std::memcpy(static_cast<void*>(&reference), self, sizeof reference);
  return static_cast<UObject*>(TheEngine().objects.Resolve(reference, evenIfPendingKill));
}

void AssignWeakObject(FWeakObjectPtr* self, UObject* object) {
  const WeakReference reference = TheEngine().objects.MakeReference(object);
  static_assert(sizeof reference <= sizeof *self);
  std::memcpy(self, &reference, sizeof reference);
}

UClass* DinoStaticClass() {
  return TheEngine().standard.dino;
}

void GetAllActorsOfClass(UObject* worldContext, UClass* actorClass, TArray<AActor*>* out) {
  const std::vector<AActor*> actors = TheEngine().world.ActorsOf(worldContext, actorClass);
  const auto count = static_cast<std::int32_t>(actors.size());
  if (count > out->ArrayMax) {
    void* grown = EngineRealloc(out->Data, actors.size() * sizeof(AActor*), alignof(AActor*));
    if (grown == nullptr) {
      throw std::bad_alloc();
    }
    out->Data = static_cast<AActor**>(grown);
    out->ArrayMax = count;
  }
  if (count > 0) {
    std::memcpy(out->Data, actors.data(), actors.size() * sizeof(AActor*));
  }
  out->ArrayNum = count;
}

}  // namespace sim
