// The snapshot slot: what a reader holds survives a publish, a replaced record
// lives exactly as long as its last reader, and a bad publish changes nothing.
#include <memory>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

#include "config/config.h"
#include "config/current_config.h"

namespace BrackwaterKit {
namespace {

// Builds a fresh immutable record that differs from the default only in GrowthMultiplier, so the
// tests can tell snapshots apart by that single field.
ConfigSnapshot SnapshotWithMultiplier(double multiplier) {
  Config config;
  config.GrowthMultiplier = multiplier;
  return std::make_shared<const Config>(std::move(config));
}

TEST(CurrentConfigSlot, ReaderKeepsItsSnapshotAcrossAPublishUntilItLetsGo) {
  CurrentConfig slot(SnapshotWithMultiplier(2.0));
  ConfigSnapshot reader = slot.Acquire();
  // A weak_ptr watches the record's lifetime without owning it: expired() becomes true only once
  // the last shared owner has let go.
  const std::weak_ptr<const Config> old = reader;

  slot.Publish(SnapshotWithMultiplier(3.0));

  EXPECT_EQ(reader->GrowthMultiplier, 2.0);
  EXPECT_EQ(slot.Acquire()->GrowthMultiplier, 3.0);
  EXPECT_FALSE(old.expired()) << "freed while a reader still held it";
  reader.reset();
  EXPECT_TRUE(old.expired()) << "kept alive after its last reader let go";
}

// The acquired pointer is a temporary that becomes a weak_ptr and is dropped at the end of the
// statement. That leaves the slot as the only owner, so the publish itself must free the old
// record.
TEST(CurrentConfigSlot, ReplacedSnapshotWithoutReadersIsFreedByThePublish) {
  CurrentConfig slot(SnapshotWithMultiplier(2.0));
  const std::weak_ptr<const Config> old = slot.Acquire();
  slot.Publish(SnapshotWithMultiplier(3.0));
  EXPECT_TRUE(old.expired());
}

// Comparing raw pointers shows that every reader gets the very object that was published, not a
// copy of it.
TEST(CurrentConfigSlot, AcquireSharesTheRecordInsteadOfCopyingIt) {
  const ConfigSnapshot published = SnapshotWithMultiplier(5.0);
  CurrentConfig slot(published);
  EXPECT_EQ(slot.Acquire().get(), published.get());
  EXPECT_EQ(slot.Acquire().get(), slot.Acquire().get());
}

// After the throw, Acquire must return the same pointer as before, not merely an equal record.
TEST(CurrentConfigSlot, EmptyPublishIsRefusedAndTheSnapshotInForceStays) {
  const ConfigSnapshot inForce = SnapshotWithMultiplier(2.0);
  CurrentConfig slot(inForce);
  try {
    slot.Publish(nullptr);
    FAIL() << "published an empty snapshot";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "PublishConfig needs a snapshot; the one in force stays");
  }
  EXPECT_EQ(slot.Acquire(), inForce);
}

TEST(CurrentConfigSlot, CannotStartEmpty) {
  EXPECT_THROW(CurrentConfig slot(nullptr), std::invalid_argument);
}

TEST(CurrentConfigSlot, ProcessWideSlotServesWhatWasPublished) {
  const ConfigSnapshot original = AcquireConfig();
  const ConfigSnapshot disabled = MakeDisabledConfig();

  PublishConfig(disabled);
  EXPECT_EQ(AcquireConfig(), disabled);
  EXPECT_FALSE(AcquireConfig()->Enabled);
  EXPECT_EQ(original->GrowthMultiplier, 4.0);
  EXPECT_TRUE(original->Enabled) << "the earlier snapshot changed under its holder";

  PublishConfig(original);
  EXPECT_EQ(AcquireConfig(), original);
}

}  // namespace
}  // namespace BrackwaterKit
