// The ownership registry: lookups that trust the weak reference over the
// address, stale entries swept without losing order, SetOwnership's four
// outcomes, refused growth, the count of owned actors, and one entry per
// actor however often it is applied to.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "runtime/actor_apply.h"
#include "runtime/ownership_registry.h"
#include "runtime/ownership_registry_testing.h"
#include "runtime/registry_allocator_testing.h"
#include "runtime_fixture.h"

namespace runtime_testing {
namespace {

using BrackwaterKit::CountOwnedActors;
using BrackwaterKit::FindOwnership;
using BrackwaterKit::OwnershipEntry;
using BrackwaterKit::RegistryMutex;
using BrackwaterKit::SetOwnership;

// An entry owning progress with the given written value, so entries of
// different actors (and versions of one entry) are told apart.
OwnershipEntry EntryFor(const AActor* actor, double written) {
  OwnershipEntry entry;
  entry.actor = Track(actor);
  entry.progress = {true, 0.02, written};
  return entry;
}

RegistryRow RowFor(const AActor* actor, double written) {
  return ExpectedRow(actor, {Owned{true, 0.02, written}, kUnowned, kUnowned, kUnowned});
}

// A stale row: the entry of an actor that has been destroyed.
RegistryRow StaleRowFor(const AActor* actor, double written) {
  RegistryRow row = RowFor(actor, written);
  row.actor = nullptr;
  return row;
}

class OwnershipRegistryTest : public RuntimeTest {
 protected:
  // Four Ruzadars with entries appended in order a, b, c, d.
  void SetUp() override {
    RuntimeTest::SetUp();
    for (AActor*& actor : actors_) {
      actor = SpawnRuzadar();
    }
    const std::lock_guard lock(RegistryMutex);
    constexpr std::array<double, 4> kWritten = {0.1, 0.2, 0.3, 0.4};
    for (std::size_t i = 0; i < actors_.size(); ++i) {
      const OwnershipEntry entry = EntryFor(actors_[i], kWritten[i]);
      SetOwnership(actors_[i], &entry);
    }
  }

  AActor* a() const { return actors_[0]; }
  AActor* b() const { return actors_[1]; }
  AActor* c() const { return actors_[2]; }
  AActor* d() const { return actors_[3]; }

 private:
  std::array<AActor*, 4> actors_{};
};

TEST_F(OwnershipRegistryTest, AppendsNewActorsInOrder) {
  EXPECT_EQ(RegistryRows(),
            (std::vector<RegistryRow>{RowFor(a(), 0.1), RowFor(b(), 0.2), RowFor(c(), 0.3), RowFor(d(), 0.4)}));
}

TEST_F(OwnershipRegistryTest, LookupDropsTheStaleEntryOfItsActorAndKeepsTheOrderOfTheRest) {
  sim::DestroyActor(b());

  {
    const std::lock_guard lock(RegistryMutex);
    EXPECT_FALSE(FindOwnership(b()).has_value());
    const std::optional<OwnershipEntry> found = FindOwnership(d());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(RowOf(*found), RowFor(d(), 0.4));
  }
  EXPECT_EQ(RegistryRows(), (std::vector<RegistryRow>{RowFor(a(), 0.1), RowFor(c(), 0.3), RowFor(d(), 0.4)}));
}

TEST_F(OwnershipRegistryTest, LookupLeavesOtherStaleEntriesForTheNextSweep) {
  sim::DestroyActor(a());
  sim::DestroyActor(c());

  {
    const std::lock_guard lock(RegistryMutex);
    EXPECT_TRUE(FindOwnership(b()).has_value());
  }
  // A lookup goes straight to its actor's entry; the others wait for a sweep.
  EXPECT_EQ(RegistryRows(), (std::vector<RegistryRow>{StaleRowFor(a(), 0.1), RowFor(b(), 0.2), StaleRowFor(c(), 0.3),
                                                      RowFor(d(), 0.4)}));

  EXPECT_EQ(OwnedActorCount(), 2U);
  EXPECT_EQ(RegistryRows(), (std::vector<RegistryRow>{RowFor(b(), 0.2), RowFor(d(), 0.4)}));
}

// The entry stored under the newcomer's address carries the reference of
// another actor, dead or alive: what a registry keyed by address holds once
// the engine reuses memory. The reference decides, not the address, and the
// newcomer's own entry replaces the one stored under its address.
class ForeignEntryTest : public OwnershipRegistryTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ForeignEntryTest, ActorIsNeverTakenForTheOneItsAddressWasStoredFor) {
  const bool otherLives = GetParam();
  AActor* newcomer = SpawnRuzadar();
  AActor* departed = SpawnRuzadar();
  {
    const std::lock_guard lock(RegistryMutex);
    const OwnershipEntry inherited = EntryFor(departed, 0.7);
    SetOwnership(newcomer, &inherited);
  }
  if (!otherLives) {
    sim::DestroyActor(departed);
  }

  {
    const std::lock_guard lock(RegistryMutex);
    EXPECT_FALSE(FindOwnership(newcomer).has_value());
    const OwnershipEntry own = EntryFor(newcomer, 0.9);
    SetOwnership(newcomer, &own);
    const std::optional<OwnershipEntry> found = FindOwnership(newcomer);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(RowOf(*found), RowFor(newcomer, 0.9));
  }
  EXPECT_EQ(RegistryRows(), (std::vector<RegistryRow>{RowFor(a(), 0.1), RowFor(b(), 0.2), RowFor(c(), 0.3),
                                                      RowFor(d(), 0.4), RowFor(newcomer, 0.9)}));
  EXPECT_EQ(OwnedActorCount(), 5U);
}

INSTANTIATE_TEST_SUITE_P(OtherActor, ForeignEntryTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Alive" : "Dead"; });

// Entries dropped, the index rebuilt by many appends, then an actor stored
// under a dropped address: it takes a place of its own and every other entry
// stays as it was.
TEST_F(OwnershipRegistryTest, ActorAtADroppedAddressLeavesEveryOtherEntryIntact) {
  std::vector<AActor*> owned{a(), b(), c(), d()};
  std::vector<AActor*> dropped;
  {
    const std::lock_guard lock(RegistryMutex);
    for (int i = 0; i < 24; ++i) {
      AActor* actor = SpawnRuzadar();
      const OwnershipEntry entry = EntryFor(actor, 1.0 + i);
      SetOwnership(actor, &entry);
      (i % 2 == 0 ? dropped : owned).push_back(actor);
    }
    for (AActor* actor : dropped) {
      SetOwnership(actor, nullptr);
    }
    for (int i = 0; i < 40; ++i) {
      AActor* actor = SpawnRuzadar();
      const OwnershipEntry entry = EntryFor(actor, 0.5);
      SetOwnership(actor, &entry);
      owned.push_back(actor);
    }
  }
  const std::vector<RegistryRow> before = RegistryRows();
  ASSERT_EQ(before.size(), owned.size());

  AActor* newcomer = SpawnRuzadar();
  {
    const std::lock_guard lock(RegistryMutex);
    for (AActor* address : dropped) {
      EXPECT_FALSE(FindOwnership(address).has_value());
    }
    OwnershipEntry entry = EntryFor(newcomer, 0.9);
    SetOwnership(dropped.front(), &entry);
    for (AActor* actor : owned) {
      EXPECT_TRUE(FindOwnership(actor).has_value());
    }
  }
  std::vector<RegistryRow> after = RegistryRows();
  ASSERT_EQ(after.size(), before.size() + 1);
  after.pop_back();
  EXPECT_EQ(after, before);
}

TEST_F(OwnershipRegistryTest, EntriesOfActorsThatDiedUnseenDoNotPileUp) {
  // Rounds of 50 owned actors, each round's dying while the next is taken
  // over, and nobody ever looks them up or counts: 1000 die unseen.
  std::vector<AActor*> previous;
  std::vector<AActor*> current;
  for (int round = 0; round < 20; ++round) {
    current.clear();
    for (int i = 0; i < 50; ++i) {
      current.push_back(SpawnRuzadar());
      const std::lock_guard lock(RegistryMutex);
      const OwnershipEntry entry = EntryFor(current.back(), 1.0 + i);
      SetOwnership(current.back(), &entry);
    }
    for (AActor* actor : previous) {
      sim::DestroyActor(actor);
    }
    sim::CollectGarbage();
    previous = current;
  }

  // Bounded by a small multiple of the live entries, not by the dead.
  EXPECT_LE(RegistryRows().size(), 256U);
  EXPECT_EQ(OwnedActorCount(), 54U);
  std::vector<RegistryRow> expected{RowFor(a(), 0.1), RowFor(b(), 0.2), RowFor(c(), 0.3), RowFor(d(), 0.4)};
  for (std::size_t i = 0; i < current.size(); ++i) {
    expected.push_back(RowFor(current[i], 1.0 + static_cast<double>(i)));
  }
  EXPECT_EQ(RegistryRows(), expected);
}

TEST_F(OwnershipRegistryTest, DroppingManyFromTheMiddleKeepsOrderAndEveryLookupRight) {
  std::vector<AActor*> actors = {a(), b(), c(), d()};
  std::vector<double> written = {0.1, 0.2, 0.3, 0.4};
  for (int i = 0; i < 196; ++i) {
    actors.push_back(SpawnRuzadar());
    written.push_back(1.0 + i);
    const std::lock_guard lock(RegistryMutex);
    const OwnershipEntry entry = EntryFor(actors.back(), written.back());
    SetOwnership(actors.back(), &entry);
  }
  // Give up every entry but each third, front to back: the holes outnumber
  // the entries long before the end, so the array is closed up meanwhile.
  std::vector<RegistryRow> expected;
  {
    const std::lock_guard lock(RegistryMutex);
    for (std::size_t i = 0; i < actors.size(); ++i) {
      if (i % 3 != 0) {
        SetOwnership(actors[i], nullptr);
      } else {
        expected.push_back(RowFor(actors[i], written[i]));
      }
    }
  }
  EXPECT_EQ(RegistryRows(), expected);

  const std::lock_guard lock(RegistryMutex);
  for (std::size_t i = 0; i < actors.size(); ++i) {
    const std::optional<OwnershipEntry> found = FindOwnership(actors[i]);
    ASSERT_EQ(found.has_value(), i % 3 == 0) << "actor " << i;
    if (found) {
      EXPECT_EQ(RowOf(*found), RowFor(actors[i], written[i])) << "actor " << i;
    }
  }
  EXPECT_EQ(CountOwnedActors(), expected.size());
}

// Refused growth may strike the array (full) or the index (at its growth
// point while the array has room): either way the new entry is not there and
// the others are untouched.
class RefusedGrowthTest : public OwnershipRegistryTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RefusedGrowthTest, LeavesTheRegistryAsItWas) {
  const bool arrayHasRoom = GetParam();
  AActor* newcomer = SpawnRuzadar();
  std::vector<AActor*> more;
  {
    const std::lock_guard lock(RegistryMutex);
    if (arrayHasRoom) {
      // 31 keys and one erased one bring the index (64 buckets, at most half
      // in use) to its growth point; the array holds 31 of its 32 slots.
      for (int i = 0; i < 27; ++i) {
        more.push_back(SpawnRuzadar());
        const OwnershipEntry entry = EntryFor(more.back(), 1.0 + i);
        SetOwnership(more.back(), &entry);
      }
      AActor* passing = SpawnRuzadar();
      const OwnershipEntry entry = EntryFor(passing, 0.5);
      SetOwnership(passing, &entry);
      SetOwnership(passing, nullptr);
    } else {
      BrackwaterKit::OwnershipRegistryTestAccess::ReleaseSpareCapacity(BrackwaterKit::GlobalOwnershipRegistry());
    }
  }
  const std::vector<RegistryRow> before = RegistryRows();

  BrackwaterKit::RefuseRegistryGrowth(true);
  {
    const std::lock_guard lock(RegistryMutex);
    const OwnershipEntry entry = EntryFor(newcomer, 0.9);
    EXPECT_THROW(SetOwnership(newcomer, &entry), std::bad_alloc);
    // Changing a known entry needs no growth.
    const OwnershipEntry update = EntryFor(c(), 0.35);
    SetOwnership(c(), &update);
  }
  BrackwaterKit::RefuseRegistryGrowth(false);

  std::vector<RegistryRow> expected = before;
  expected[2] = RowFor(c(), 0.35);
  EXPECT_EQ(RegistryRows(), expected);
  {
    const std::lock_guard lock(RegistryMutex);
    EXPECT_FALSE(FindOwnership(newcomer).has_value());
    EXPECT_EQ(RowOf(*FindOwnership(d())), RowFor(d(), 0.4));
    for (std::size_t i = 0; i < more.size(); ++i) {
      EXPECT_EQ(RowOf(*FindOwnership(more[i])), RowFor(more[i], 1.0 + static_cast<double>(i)));
    }
    const OwnershipEntry entry = EntryFor(newcomer, 0.9);
    SetOwnership(newcomer, &entry);
  }
  expected.push_back(RowFor(newcomer, 0.9));
  EXPECT_EQ(RegistryRows(), expected);
}

INSTANTIATE_TEST_SUITE_P(ArrayFullOrNot, RefusedGrowthTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "ArrayHasRoom" : "ArrayFull";
                         });

TEST_F(OwnershipRegistryTest, CountErasesEveryStaleEntryAndNeverCountsIt) {
  EXPECT_EQ(OwnedActorCount(), 4U);
  sim::DestroyActor(a());
  sim::DestroyActor(c());
  sim::DestroyActor(d());
  sim::CollectGarbage();  // freed slots are reused: a stale reference must still read as gone
  AActor* newcomer = SpawnRuzadar();

  EXPECT_EQ(OwnedActorCount(), 1U);
  EXPECT_EQ(RegistryRows(), (std::vector<RegistryRow>{RowFor(b(), 0.2)}));
  {
    const std::lock_guard lock(RegistryMutex);
    EXPECT_FALSE(FindOwnership(newcomer).has_value());
  }
}

// SetOwnership after its walk: actor found or not, times an entry that owns
// something or not (none given, or all four records unowned). Expected rows
// name actors by index: 0..3 are a..d, 4 is an actor the registry never saw.
enum class Given { kOwning, kNone, kAllUnowned };

struct SetOwnershipCase {
  const char* name;
  bool actorKnown;
  Given given;
  std::vector<std::pair<int, double>> expectedRows;  // actor index, written
};

void PrintTo(const SetOwnershipCase& param, std::ostream* out) {
  *out << param.name;
}

class SetOwnershipTest : public OwnershipRegistryTest, public ::testing::WithParamInterface<SetOwnershipCase> {};

TEST_P(SetOwnershipTest, MakesTheRegistryAgreeWithTheGivenEntry) {
  const SetOwnershipCase& param = GetParam();
  const std::array<AActor*, 5> actors = {a(), b(), c(), d(), SpawnRuzadar()};
  AActor* target = param.actorKnown ? b() : actors[4];

  OwnershipEntry given = EntryFor(target, 0.9);
  if (param.given == Given::kAllUnowned) {
    given.progress.owned = false;
  }
  {
    const std::lock_guard lock(RegistryMutex);
    SetOwnership(target, param.given == Given::kNone ? nullptr : &given);
  }

  std::vector<RegistryRow> expected;
  for (const auto& [index, written] : param.expectedRows) {
    expected.push_back(RowFor(actors[static_cast<std::size_t>(index)], written));
  }
  EXPECT_EQ(RegistryRows(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    FourRows, SetOwnershipTest,
    ::testing::Values(
        SetOwnershipCase{
            "KnownActorOwningEntryOverwritesInPlace", true, Given::kOwning, {{0, 0.1}, {1, 0.9}, {2, 0.3}, {3, 0.4}}},
        SetOwnershipCase{"KnownActorNoEntryErases", true, Given::kNone, {{0, 0.1}, {2, 0.3}, {3, 0.4}}},
        SetOwnershipCase{"KnownActorAllUnownedErases", true, Given::kAllUnowned, {{0, 0.1}, {2, 0.3}, {3, 0.4}}},
        SetOwnershipCase{
            "NewActorOwningEntryAppends", false, Given::kOwning, {{0, 0.1}, {1, 0.2}, {2, 0.3}, {3, 0.4}, {4, 0.9}}},
        SetOwnershipCase{
            "NewActorNoEntryChangesNothing", false, Given::kNone, {{0, 0.1}, {1, 0.2}, {2, 0.3}, {3, 0.4}}},
        SetOwnershipCase{
            "NewActorAllUnownedChangesNothing", false, Given::kAllUnowned, {{0, 0.1}, {1, 0.2}, {2, 0.3}, {3, 0.4}}}),
    [](const ::testing::TestParamInfo<SetOwnershipCase>& info) { return info.param.name; });

TEST_F(OwnershipRegistryTest, SetOwnershipStoresTheGivenReferenceUnchanged) {
  // The registry never re-derives the reference from the actor it was handed.
  OwnershipEntry entry = EntryFor(b(), 0.9);
  entry.actor = Track(c());
  {
    const std::lock_guard lock(RegistryMutex);
    SetOwnership(b(), &entry);
  }
  std::vector<RegistryRow> rows = RegistryRows();
  ASSERT_EQ(rows.size(), 4U);
  EXPECT_EQ(rows[1].actor, static_cast<const void*>(c()));
}

TEST_F(OwnershipRegistryTest, ApplyingTwiceToOneActorStoresOneEntry) {
  AActor* ruzadar = SpawnRuzadar();
  BrackwaterKit::Config first;
  first.GrowthMultiplier = 4.0;
  BrackwaterKit::Config second;
  second.GrowthMultiplier = 8.0;

  ASSERT_TRUE(BrackwaterKit::ApplyToActor(ruzadar, first, ApplyCounting::kCountAndLog));
  ASSERT_TRUE(BrackwaterKit::ApplyToActor(ruzadar, second, ApplyCounting::kCountAndLog));

  std::vector<RegistryRow> rows = RegistryRows();
  ASSERT_EQ(rows.size(), 5U);
  EXPECT_EQ(rows.back(), ExpectedRow(ruzadar, {Owned{true, 0.02, 0.16}, kUnowned, kUnowned, kUnowned}));
  EXPECT_EQ(OwnedActorCount(), 5U);
}

}  // namespace
}  // namespace runtime_testing
