// The ownership registry's index: from an actor's address to the place of its
// entry. Open addressing with linear probing in one flat array, so a lookup
// is usually one probe into contiguous memory and adding a key allocates
// nothing until the array has to grow (amortised, by doubling).
//
// The null address is never a key. Growth goes through the registry's
// allocator, so refused growth throws std::bad_alloc from Insert and leaves
// the index as it was; nothing else allocates or throws.
//
// Usage:
//   ActorIndex index;
//   index.Insert(actor, 0);
//   if (std::size_t* place = index.Find(actor)) { *place = 1; }
//   index.Erase(actor);
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <API/ARK/Ark.h>
#include "runtime/registry_allocator.h"

namespace BrackwaterKit {

class ActorIndex {
 public:
  // The place stored for `actor`, or null. Good until the next Insert.
  std::size_t* Find(const AActor* actor) noexcept;
  // Adds `actor`, which must not be a key yet. May throw std::bad_alloc.
  void Insert(const AActor* actor, std::size_t place);
  // Removes `actor` when it is a key.
  void Erase(const AActor* actor) noexcept;
  std::size_t Size() const noexcept { return size_; }

 private:
  struct Bucket {
    const AActor* key = nullptr;  // null: empty, or erased when `erased`
    bool erased = false;
    std::size_t place = 0;
  };

  std::size_t Home(const AActor* actor) const noexcept;
  // The bucket holding `actor`, or null.
  Bucket* Locate(const AActor* actor) noexcept;
  void Rebuild(std::size_t capacity);

  std::vector<Bucket, RegistryAllocator<Bucket>> buckets_;  // size a power of two, or 0
  std::size_t size_ = 0;
  std::size_t erased_ = 0;
};

}  // namespace BrackwaterKit
