// The registry's address index: keys that crowd one home bucket, erased keys
// that must not end a probe, rebuilds that keep every key, and refused growth
// that leaves the index as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

#include "runtime/actor_index.h"
#include "runtime/registry_allocator_testing.h"

namespace {

using BrackwaterKit::ActorIndex;

// Addresses a page apart, as actors often lie, and never dereferenced.
const AActor* Address(std::size_t i) {
  return reinterpret_cast<const AActor*>(static_cast<std::uintptr_t>(0x10000 + i * 4096));
}

void ExpectPlaces(ActorIndex& index, std::size_t count, std::size_t erasedEvery) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t* place = index.Find(Address(i));
    if (erasedEvery != 0 && i % erasedEvery == 0) {
      EXPECT_EQ(place, nullptr) << "key " << i;
    } else {
      ASSERT_NE(place, nullptr) << "key " << i;
      EXPECT_EQ(*place, i * 10) << "key " << i;
    }
  }
}

TEST(ActorIndexTest, KeepsEveryKeyThroughGrowthAndErasure) {
  ActorIndex index;
  EXPECT_EQ(index.Find(Address(0)), nullptr);
  for (std::size_t i = 0; i < 5000; ++i) {
    index.Insert(Address(i), i * 10);
  }
  ExpectPlaces(index, 5000, 0);

  // Erased buckets sit in the middle of probe runs: the keys behind them must
  // still be found, and erasing again or erasing a stranger changes nothing.
  for (std::size_t i = 0; i < 5000; i += 3) {
    index.Erase(Address(i));
    index.Erase(Address(i));
  }
  index.Erase(Address(999999));
  ExpectPlaces(index, 5000, 3);
  EXPECT_EQ(index.Size(), 5000U - 1667U);

  // Re-adding and churning through many more keys rebuilds over erased ones.
  for (std::size_t round = 0; round < 20; ++round) {
    for (std::size_t i = 5000; i < 5400; ++i) {
      index.Insert(Address(i), 0);
    }
    for (std::size_t i = 5000; i < 5400; ++i) {
      index.Erase(Address(i));
    }
  }
  ExpectPlaces(index, 5000, 3);
  *index.Find(Address(1)) = 77;
  EXPECT_EQ(*index.Find(Address(1)), 77U);
}

// Erased keys stay gone through a rebuild: erase some, then add enough new
// keys that the array must be rebuilt, and none of the erased is found again.
TEST(ActorIndexTest, RebuildLeavesErasedKeysOut) {
  ActorIndex index;
  for (std::size_t i = 0; i < 20; ++i) {
    index.Insert(Address(i), i * 10);
  }
  for (std::size_t i = 0; i < 20; i += 2) {
    index.Erase(Address(i));
  }
  // Past half of the 64 buckets: at least one rebuild.
  for (std::size_t i = 100; i < 140; ++i) {
    index.Insert(Address(i), i * 10);
  }
  EXPECT_EQ(index.Size(), 50U);
  for (std::size_t i = 0; i < 20; ++i) {
    const std::size_t* place = index.Find(Address(i));
    if (i % 2 == 0) {
      EXPECT_EQ(place, nullptr) << "erased key " << i;
    } else {
      ASSERT_NE(place, nullptr) << "key " << i;
      EXPECT_EQ(*place, i * 10);
    }
  }
}

TEST(ActorIndexTest, NullIsNeverAKey) {
  ActorIndex index;
  index.Insert(Address(0), 0);
  EXPECT_EQ(index.Find(nullptr), nullptr);
  index.Erase(nullptr);
  EXPECT_EQ(index.Size(), 1U);
}

TEST(ActorIndexTest, RefusedGrowthLeavesItAsItWas) {
  ActorIndex index;
  std::size_t count = 0;
  // Fill up to the growth point: the next key needs a bigger array.
  const std::size_t growthPoint = 32;
  for (; count < growthPoint; ++count) {
    index.Insert(Address(count), count * 10);
  }
  BrackwaterKit::RefuseRegistryGrowth(true);
  EXPECT_THROW(index.Insert(Address(count), count * 10), std::bad_alloc);
  BrackwaterKit::RefuseRegistryGrowth(false);

  EXPECT_EQ(index.Size(), growthPoint);
  EXPECT_EQ(index.Find(Address(count)), nullptr);
  ExpectPlaces(index, growthPoint, 0);
  index.Insert(Address(count), count * 10);
  ExpectPlaces(index, growthPoint + 1, 0);
}

}  // namespace
