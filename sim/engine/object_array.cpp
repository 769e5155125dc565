/*
 * Keeps the object slots. Add places an object in a reused or new slot with a fresh serial and
 * writes the slot index into the object's header. MarkPendingKill and Free change that slot, and
 * MakeReference and Resolve convert between objects and index-serial pairs. Every public method
 * takes the mutex, and FindSlot is called only with the mutex held.
 */
#include "sim/engine/object_array.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "sim/engine/object_layout.h"

namespace sim {

std::int32_t ObjectArray::Add(void* object) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::int32_t index = 0;
  if (!freeSlots_.empty()) {
    // Takes the most recently freed slot first.
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::int32_t>(slots_.size());
    slots_.emplace_back();
  }
  // The serial is incremented before use, so the first serial is 1 and differs from 0, which marks
  // an empty reference.
  slots_[static_cast<std::size_t>(index)] = Slot{object, ++lastSerial_, false};
  // The header index is written so that a later FindSlot can check the slot against the object.
  HeaderOf(object)->internalIndex = index;
  return index;
}

ObjectArray::Slot* ObjectArray::FindSlot(const void* object) {
  if (object == nullptr) {
    return nullptr;
  }
  // The header is only trusted once the slot it names points back at it.
  const std::int32_t index = HeaderOf(object)->internalIndex;
  // The header of an unregistered object may hold any value, so the index is range-checked before
  // use.
  if (index < 0 || static_cast<std::size_t>(index) >= slots_.size()) {
    return nullptr;
  }
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  return slot.object == object ? &slot : nullptr;
}

void ObjectArray::MarkPendingKill(void* object) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Slot* slot = FindSlot(object)) {
    slot->pendingKill = true;
    // Also sets the flag bit in the object's own header, so the flags agree with the slot.
    HeaderOf(object)->objectFlags |= kObjectFlagPendingKill;
  }
}

void ObjectArray::Free(void* object) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Slot* slot = FindSlot(object)) {
    // The index is read from the header before the slot is cleared. The cleared slot holds a null
    // object and serial 0, so later lookups of this object fail.
    freeSlots_.push_back(HeaderOf(object)->internalIndex);
    *slot = Slot{};
  }
}

WeakReference ObjectArray::MakeReference(const void* object) {
  if (object == nullptr) {
    // A null object gives the empty reference without taking the lock.
    return WeakReference{};
  }
  std::lock_guard<std::mutex> lock(mutex_);
  const Slot* slot = FindSlot(object);
  if (slot == nullptr) {
    std::ostringstream message;
    message << "FWeakObjectPtr.operator=: " << object << " is not a registered engine object";
    // The message goes to stderr as well as into the exception.
    std::fprintf(stderr, "%s\n", message.str().c_str());
    throw std::runtime_error(message.str());
  }
  return WeakReference{HeaderOf(object)->internalIndex, slot->serial};
}

void* ObjectArray::Resolve(WeakReference reference, bool evenIfPendingKill) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Serial 0 and out-of-range indexes give null before any slot is read.
  if (reference.serialNumber == 0 || reference.objectIndex < 0 ||
      static_cast<std::size_t>(reference.objectIndex) >= slots_.size()) {
    return nullptr;
  }
  const Slot& slot = slots_[static_cast<std::size_t>(reference.objectIndex)];
  // A different serial means the slot was freed or reused. For example, reference {3, 7} after
  // slot 3 is reused with serial 9 resolves to null.
  if (slot.serial != reference.serialNumber || (slot.pendingKill && !evenIfPendingKill)) {
    return nullptr;
  }
  return slot.object;
}

bool ObjectArray::IsLive(const void* object) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Slot* slot = FindSlot(object);
  // An object that is not registered counts as not live.
  return slot != nullptr && !slot->pendingKill;
}

}  // namespace sim
