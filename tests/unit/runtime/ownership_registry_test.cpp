// The ownership registry: its compacting walk, SetOwnership's four outcomes,
// the count of owned actors, and one entry per actor however often it is
// applied to.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "runtime/actor_apply.h"
#include "runtime/ownership_registry.h"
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

TEST_F(OwnershipRegistryTest, LookupErasesAStaleMiddleEntryAndKeepsTheOrderOfTheRest) {
  sim::DestroyActor(b());

  std::optional<OwnershipEntry> found;
  {
    const std::lock_guard lock(RegistryMutex);
    found = FindOwnership(d());
  }
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(RowOf(*found), RowFor(d(), 0.4));
  EXPECT_EQ(RegistryRows(), (std::vector<RegistryRow>{RowFor(a(), 0.1), RowFor(c(), 0.3), RowFor(d(), 0.4)}));
}

TEST_F(OwnershipRegistryTest, LookupCompactsOnlyThePartItPasses) {
  sim::DestroyActor(a());
  sim::DestroyActor(c());

  {
    const std::lock_guard lock(RegistryMutex);
    EXPECT_TRUE(FindOwnership(b()).has_value());
  }
  // a was passed and erased; c lies behind b and stays until a walk reaches it.
  EXPECT_EQ(RegistryRows(), (std::vector<RegistryRow>{RowFor(b(), 0.2), StaleRowFor(c(), 0.3), RowFor(d(), 0.4)}));

  EXPECT_EQ(OwnedActorCount(), 2U);
  EXPECT_EQ(RegistryRows(), (std::vector<RegistryRow>{RowFor(b(), 0.2), RowFor(d(), 0.4)}));
}

TEST_F(OwnershipRegistryTest, LookupOfAnUnknownActorWalksAndCompactsEverything) {
  AActor* stranger = SpawnRuzadar();
  sim::DestroyActor(a());
  sim::DestroyActor(d());

  {
    const std::lock_guard lock(RegistryMutex);
    EXPECT_FALSE(FindOwnership(stranger).has_value());
  }
  EXPECT_EQ(RegistryRows(), (std::vector<RegistryRow>{RowFor(b(), 0.2), RowFor(c(), 0.3)}));
}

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

  ASSERT_TRUE(BrackwaterKit::ApplyToActor(ruzadar, first, true));
  ASSERT_TRUE(BrackwaterKit::ApplyToActor(ruzadar, second, true));

  std::vector<RegistryRow> rows = RegistryRows();
  ASSERT_EQ(rows.size(), 5U);
  EXPECT_EQ(rows.back(), ExpectedRow(ruzadar, {Owned{true, 0.02, 0.16}, kUnowned, kUnowned, kUnowned}));
  EXPECT_EQ(OwnedActorCount(), 5U);
}

}  // namespace
}  // namespace runtime_testing
