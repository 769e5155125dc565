// The engine's object array: every live object has a slot (its index,
// stored in its header) and a serial number that a weak reference carries.
//
// Lifecycle of a slot: Add (new serial) -> MarkPendingKill (weak references
// resolve to null from now on; the memory is still there) -> Free (slot
// reusable; the next Add into it draws a new serial, so an old weak
// reference can never resolve to the newcomer). Freed slots are reused
// newest first. Thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include <API/ARK/Ark.h>

namespace sim {

// What "FWeakObjectPtr" holds in its 8 opaque bytes.
struct WeakReference {
  std::int32_t objectIndex = 0;
  std::int32_t serialNumber = 0;  // 0: empty reference
};
static_assert(sizeof(WeakReference) == sizeof(FWeakObjectPtr));

class ObjectArray {
 public:
  // Registers `object` (whose header gets the slot index) and returns the index.
  std::int32_t Add(void* object);
  void MarkPendingKill(void* object);
  void Free(void* object);

  // The reference for `object` (empty for null). Throws std::runtime_error
  // when `object` is not registered.
  WeakReference MakeReference(const void* object);
  // The live object, or null when the reference is empty or stale, or when
  // the object is pending kill unless `evenIfPendingKill`.
  void* Resolve(WeakReference reference, bool evenIfPendingKill);
  // Whether `object` is registered and not pending kill.
  bool IsLive(const void* object);

 private:
  struct Slot {
    void* object = nullptr;
    std::int32_t serial = 0;
    bool pendingKill = false;
  };
  Slot* FindSlot(const void* object);

  std::mutex mutex_;
  std::vector<Slot> slots_;
  std::vector<std::int32_t> freeSlots_;
  std::int32_t lastSerial_ = 0;
};

}  // namespace sim
