// Verification of the four evolution properties against the simulated
// engine's real reflection: every broken piece of metadata is refused with
// its exact message and stops the lookups there; well-formed metadata,
// including every value that sits exactly on a limit, yields the sim's real
// offsets, class defaults and property type word.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "evolution/property_verification.h"
#include "sim/engine/engine.h"
#include "sim/host/sim_host.h"

namespace BrackwaterKit {
namespace {

namespace content = sim::content;

// The order in which the four properties must be looked up, spelled here so
// that a renamed or reordered row in the plugin shows.
const std::vector<std::string> kLookupOrder = {"EvolveAmountPerSurge", "EvolveSurgeInterval", "EvolveSurgeChance",
                                               "EvolveSurgeHealAmount"};

// The flags the sim gives a Blueprint double, minus one of the two bits
// verification requires (0x40000000 plain old data, 0x200 zero constructor).
constexpr std::uint64_t kFlagsWithoutPlainOldData = 0x0008001000010205ULL;
// Keeps the 0x40000000 bit but lacks 0x200, the mirror of the constant above.
constexpr std::uint64_t kFlagsWithoutZeroConstructor = 0x0008001040010005ULL;

// Lets Above and Below step exactly one representable double past a bound.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// 1 MiB, the highest offset the raw read still accepts; the accepted case uses it as is and the
// refused case uses it plus 8.
constexpr std::int32_t kLargestReadableOffset = 1048576;

// The shared Ruzadar class, whose metadata the cases break; SetUp resets the simulation, so each
// test starts from intact metadata.
UClass* Ruzadar() {
  return sim::Classes().ruzadar;
}

// The offset the sim's reflection currently reports, which is what verification must hand back.
std::int32_t OffsetOf(std::string_view property) {
  return sim::PropertyOffset(Ruzadar(), property);
}

// The nearest double above the bound, e.g. Above(1.0) is 1 + 2^-52, the smallest value that breaks
// a maximum of 1.0.
double Above(double bound) {
  return std::nextafter(bound, kInfinity);
}
// Below(1e-9) is the largest double that falls short of a 1e-9 minimum.
double Below(double bound) {
  return std::nextafter(bound, -kInfinity);
}

// A fresh world with one spawned Ruzadar; every test ends with all host
// memory given back.
class PropertyVerificationTest : public ::testing::Test {
 protected:
  // Reset comes first so that no broken metadata from an earlier test survives, and lookups are
  // cleared last so that spawning does not count toward the lookup record.
  void SetUp() override {
    sim::ResetSimulation();
    sim::CreateWorld();
    ruzadar_ = sim::SpawnActor(Ruzadar());
    sim::ClearPropertyLookups();
  }

  // The world is destroyed before the leak check, so a nonzero count means memory that
  // verification or the test kept.
  void TearDown() override {
    sim::DestroyWorld();
    EXPECT_EQ(sim::LiveAllocations(), 0);
  }

  // The actor that most cases verify; a case that needs a different actor returns one from its
  // arrange function.
  AActor* ruzadar_ = nullptr;
};

// ---- Refused metadata ------------------------------------------------------

struct RefusedCase {
  // Used as the generated test name, so it must be unique and contain only characters allowed in a
  // test name.
  const char* label;
  // Breaks the world and returns the actor to verify.
  AActor* (*arrange)(AActor* ruzadar);
  // Compared with what() exactly, not as a substring.
  const char* message;
  // For example, 2 means EvolveAmountPerSurge and EvolveSurgeInterval were looked up and nothing
  // after them, and 0 means the refusal came before any lookup.
  std::size_t propertiesLookedUp;  // a prefix of kLookupOrder
};

// Without this, gtest would print the row as raw bytes.
void PrintTo(const RefusedCase& row, std::ostream* out) {
  *out << row.label;
}

// Each row breaks one check on one property, so the lookup record shows that verification stops at
// that property; a few rows stack several breaks to pin the order of the checks.
const RefusedCase kRefusedCases[] = {
    {"MissingProperty",
     [](AActor* actor) {
       // The failed lookup of the second property is still recorded, hence 2 and not 1.
       sim::RemoveProperty(Ruzadar(), content::kEvolveSurgeInterval);
       return actor;
     },
     "Ruzadar property not found: EvolveSurgeInterval", 2},
    {"FourByteSize",
     [](AActor* actor) {
       sim::BreakPropertySize(Ruzadar(), content::kEvolveSurgeChance, 4);
       return actor;
     },
     "Unexpected Ruzadar property size: EvolveSurgeChance", 3},
    {"FloatPropertyFailsAtSizeBeforeFlagsAndOffset",
     [](AActor* actor) {
       // Size, type word, flags and offset are all broken at once; getting the size message shows
       // that size is checked before the other three.
       sim::BreakPropertySize(Ruzadar(), content::kEvolveAmountPerSurge, 4);
       sim::BreakPropertyTypeWord(Ruzadar(), content::kEvolveAmountPerSurge, sim::FloatPropertyTypeWord());
       sim::BreakPropertyFlags(Ruzadar(), content::kEvolveAmountPerSurge, 0);
       sim::BreakPropertyOffset(Ruzadar(), content::kEvolveAmountPerSurge, 12);
       return actor;
     },
     "Unexpected Ruzadar property size: EvolveAmountPerSurge", 1},
    {"ArrayDimensionTwo",
     [](AActor* actor) {
       // Broken on the last row, so all four lookups happen before the refusal.
       sim::BreakPropertyArrayDim(Ruzadar(), content::kEvolveSurgeHealAmount, 2);
       return actor;
     },
     "Unexpected Ruzadar property array dimension: EvolveSurgeHealAmount", 4},
    {"FlagsWithoutPlainOldData",
     [](AActor* actor) {
       // Only the flags change; size and offset stay valid, so the flags check alone refuses it.
       sim::BreakPropertyFlags(Ruzadar(), content::kEvolveSurgeInterval, kFlagsWithoutPlainOldData);
       return actor;
     },
     "Unexpected Ruzadar property flags: EvolveSurgeInterval", 2},
    {"FlagsWithoutZeroConstructor",
     [](AActor* actor) {
       sim::BreakPropertyFlags(Ruzadar(), content::kEvolveSurgeInterval, kFlagsWithoutZeroConstructor);
       return actor;
     },
     "Unexpected Ruzadar property flags: EvolveSurgeInterval", 2},
    {"NullTypeWord",
     [](AActor* actor) {
       // A zero type word counts as unreadable rather than as a different type.
       sim::BreakPropertyTypeWord(Ruzadar(), content::kEvolveSurgeChance, 0);
       return actor;
     },
     "Could not read Ruzadar property type identity: EvolveSurgeChance", 3},
    {"OffsetZero",
     [](AActor* actor) {
       // Zero and negative offsets are refused on the first property, before any later lookup.
       sim::BreakPropertyOffset(Ruzadar(), content::kEvolveAmountPerSurge, 0);
       return actor;
     },
     "Unexpected Ruzadar property offset: EvolveAmountPerSurge", 1},
    {"NegativeOffset",
     [](AActor* actor) {
       sim::BreakPropertyOffset(Ruzadar(), content::kEvolveAmountPerSurge, -8);
       return actor;
     },
     "Unexpected Ruzadar property offset: EvolveAmountPerSurge", 1},
    {"OffsetNotMultipleOfEight",
     [](AActor* actor) {
       // 12 is positive and in range but not a multiple of 8.
       sim::BreakPropertyOffset(Ruzadar(), content::kEvolveSurgeInterval, 12);
       return actor;
     },
     "Unexpected Ruzadar property offset: EvolveSurgeInterval", 2},
    {"FieldEndsOneBytePastInstance",
     [](AActor* actor) {
       // If the offset were 4104, a size of 4111 would make the 8-byte field end at 4112, one byte
       // past the instance.
       sim::SetPropertiesSize(Ruzadar(), OffsetOf(content::kEvolveSurgeHealAmount) + 7);
       return actor;
     },
     "Unexpected Ruzadar property offset: EvolveSurgeHealAmount", 4},
    {"OffsetWhoseEndOverflowsInt32",
     [](AActor* actor) {
       // 0x7FFFFFF8 is positive and a multiple of 8, but adding the 8-byte field gives 0x80000000,
       // which is past INT32_MAX.
       sim::BreakPropertyOffset(Ruzadar(), content::kEvolveSurgeHealAmount, 0x7FFFFFF8);
       return actor;
     },
     "Unexpected Ruzadar property offset: EvolveSurgeHealAmount", 4},
    // The offset check passes; the raw read refuses offsets past 1 MiB even
    // though the default object holds a sane value there.
    {"OffsetPastReadableRangeInsideLargeInstance",
     [](AActor* actor) {
       // The size is raised to offset + 8 so the end check passes, and a valid default is placed
       // there, so only the raw read window can refuse it.
       const std::int32_t offset = kLargestReadableOffset + 8;
       sim::BreakPropertyOffset(Ruzadar(), content::kEvolveSurgeHealAmount, offset);
       sim::SetPropertiesSize(Ruzadar(), offset + 8);
       sim::SetClassDefault(Ruzadar(), content::kEvolveSurgeHealAmount, 40.0);
       return actor;
     },
     "Could not read Ruzadar default: EvolveSurgeHealAmount", 4},
    {"ProgressDefaultZero",
     [](AActor* actor) {
       // Zero is below the 1e-9 progress minimum, and an out-of-range default gets the same
       // message as an unreadable one.
       sim::SetClassDefault(Ruzadar(), content::kEvolveAmountPerSurge, 0.0);
       return actor;
     },
     "Could not read Ruzadar default: EvolveAmountPerSurge", 1},
    {"ProgressDefaultBelowMinimum",
     [](AActor* actor) {
       // One step below the minimum, proving the bound is inclusive and checked exactly.
       sim::SetClassDefault(Ruzadar(), content::kEvolveAmountPerSurge, Below(1e-9));
       return actor;
     },
     "Could not read Ruzadar default: EvolveAmountPerSurge", 1},
    {"ProgressDefaultAboveMaximum",
     [](AActor* actor) {
       // One step above 1.0.
       sim::SetClassDefault(Ruzadar(), content::kEvolveAmountPerSurge, Above(1.0));
       return actor;
     },
     "Could not read Ruzadar default: EvolveAmountPerSurge", 1},
    {"IntervalDefaultZero",
     [](AActor* actor) {
       // The interval minimum is 1e-6, so zero is out of range.
       sim::SetClassDefault(Ruzadar(), content::kEvolveSurgeInterval, 0.0);
       return actor;
     },
     "Could not read Ruzadar default: EvolveSurgeInterval", 2},
    {"IntervalDefaultAboveMaximum",
     [](AActor* actor) {
       // One step above the 86400 maximum.
       sim::SetClassDefault(Ruzadar(), content::kEvolveSurgeInterval, Above(86400.0));
       return actor;
     },
     "Could not read Ruzadar default: EvolveSurgeInterval", 2},
    {"ChanceDefaultBelowZero",
     [](AActor* actor) {
       // The negative value closest to zero, just below the chance minimum of 0.0, which the
       // accepted cases show is allowed.
       sim::SetClassDefault(Ruzadar(), content::kEvolveSurgeChance, -std::numeric_limits<double>::denorm_min());
       return actor;
     },
     "Could not read Ruzadar default: EvolveSurgeChance", 3},
    {"ChanceDefaultAboveOne",
     [](AActor* actor) {
       // One step above the chance maximum of 1.0.
       sim::SetClassDefault(Ruzadar(), content::kEvolveSurgeChance, Above(1.0));
       return actor;
     },
     "Could not read Ruzadar default: EvolveSurgeChance", 3},
    {"HealingDefaultZero",
     [](AActor* actor) {
       // The healing minimum is 1e-9, so zero is refused.
       sim::SetClassDefault(Ruzadar(), content::kEvolveSurgeHealAmount, 0.0);
       return actor;
     },
     "Could not read Ruzadar default: EvolveSurgeHealAmount", 4},
    {"HealingDefaultAboveMaximum",
     [](AActor* actor) {
       // One step above the 1e9 maximum.
       sim::SetClassDefault(Ruzadar(), content::kEvolveSurgeHealAmount, Above(1e9));
       return actor;
     },
     "Could not read Ruzadar default: EvolveSurgeHealAmount", 4},
    {"DefaultNaN",
     [](AActor* actor) {
       // NaN compares false with both bounds, and the row shows it is still refused.
       sim::SetClassDefault(Ruzadar(), content::kEvolveSurgeChance, std::nan(""));
       return actor;
     },
     "Could not read Ruzadar default: EvolveSurgeChance", 3},
    {"DefaultPositiveInfinity",
     [](AActor* actor) {
       // Positive infinity is above every maximum, and the row expects the default-read message.
       sim::SetClassDefault(Ruzadar(), content::kEvolveSurgeHealAmount, kInfinity);
       return actor;
     },
     "Could not read Ruzadar default: EvolveSurgeHealAmount", 4},
    {"DefaultNegativeInfinity",
     [](AActor* actor) {
       // Negative infinity on the interval row, below its minimum.
       sim::SetClassDefault(Ruzadar(), content::kEvolveSurgeInterval, -kInfinity);
       return actor;
     },
     "Could not read Ruzadar default: EvolveSurgeInterval", 2},
    // Size, flags and offsets all pass; only the concrete property class of
    // the last row differs.
    {"DifferentPropertyType",
     [](AActor* actor) {
       // The type comparison fails only after all four lookups, hence 4.
       sim::BreakPropertyTypeWord(Ruzadar(), content::kEvolveSurgeHealAmount, sim::FloatPropertyTypeWord());
       return actor;
     },
     "Ruzadar evolution properties do not share the expected reflected field type", 4},
    // The same for the first row, which the others are compared with, and
    // for the second, which comes right after it.
    {"DifferentPropertyTypeOfTheProgressRow",
     [](AActor* actor) {
       // Even when the first row, the one the others are compared with, differs, all four are
       // still looked up first.
       sim::BreakPropertyTypeWord(Ruzadar(), content::kEvolveAmountPerSurge, sim::FloatPropertyTypeWord());
       return actor;
     },
     "Ruzadar evolution properties do not share the expected reflected field type", 4},
    {"DifferentPropertyTypeOfTheIntervalRow",
     [](AActor* actor) {
       // A mismatch on the second row gives the same message after all four lookups.
       sim::BreakPropertyTypeWord(Ruzadar(), content::kEvolveSurgeInterval, sim::FloatPropertyTypeWord());
       return actor;
     },
     "Ruzadar evolution properties do not share the expected reflected field type", 4},
    // The healing row moves onto the chance field, whose default (0.25) is a
    // believable healing default too.
    {"SameOffset",
     [](AActor* actor) {
       // The overlap is caught only after all four rows pass individually, so the lookup count is
       // 4.
       sim::BreakPropertyOffset(Ruzadar(), content::kEvolveSurgeHealAmount, OffsetOf(content::kEvolveSurgeChance));
       return actor;
     },
     "Ruzadar evolution properties unexpectedly overlap", 4},
    {"NullActor", [](AActor*) -> AActor* { return nullptr; }, "Ruzadar class metadata is unavailable", 0},
    {"NullClass",
     [](AActor* actor) {
       // The actor stays, but without a class no property is looked up.
       sim::ClearActorClass(actor);
       return actor;
     },
     "Ruzadar class metadata is unavailable", 0},
    {"NullClassDefaultObject",
     [](AActor* actor) {
       // A class with no default object is refused before any lookup, the same as a null actor.
       sim::ClearClassDefaultObject(Ruzadar());
       return actor;
     },
     "Ruzadar class metadata is unavailable", 0},
};

// The fixture's SetUp runs before each row's arrange function.
class RefusedMetadataTest : public PropertyVerificationTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedMetadataTest, ThrowsItsMessageAndLooksNoFurther) {
  const RefusedCase& row = GetParam();
  // Arrange runs on a fresh world, so each row's breaks start from intact metadata.
  AActor* actor = row.arrange(ruzadar_);
  // Cleared again because arrange may itself look up properties (OffsetOf in several rows), and
  // those lookups must not count.
  sim::ClearPropertyLookups();

  try {
    // Any exception that is not a runtime_error escapes and gtest reports it as a failure.
    VerifyEvolutionProperties(actor);
    // ADD_FAILURE rather than FAIL, so the lookup record below is still checked.
    ADD_FAILURE() << "verification accepted the broken metadata";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), row.message);
  }

  // The first propertiesLookedUp names; for example 3 gives the progress, interval and chance
  // names.
  const std::vector<std::string> expected(kLookupOrder.begin(),
                                          kLookupOrder.begin() + static_cast<std::ptrdiff_t>(row.propertiesLookedUp));
  EXPECT_EQ(sim::PropertyLookups(), expected);
}

// Names each instance after its row label.
INSTANTIATE_TEST_SUITE_P(Faults, RefusedMetadataTest, ::testing::ValuesIn(kRefusedCases),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.label; });

// ---- Accepted limits ---------------------------------------------------------

struct AcceptedCase {
  const char* label;
  void (*arrange)();
  // Index 0 to 3, in the order of kLookupOrder.
  std::size_t row;  // the row whose verified offset and default are checked
  // Compared exactly, so the value on the limit must come back unchanged, neither clamped nor
  // rounded.
  double classDefault;
};

void PrintTo(const AcceptedCase& row, std::ostream* out) {
  *out << row.label;
}

// Each row puts one value exactly on a limit; rows whose default is not changed expect the sim's
// own value (40.0 for healing, 120.0 for the interval).
const AcceptedCase kAcceptedCases[] = {
    {"FieldEndsExactlyAtInstanceEnd",
     [] { sim::SetPropertiesSize(Ruzadar(), OffsetOf(content::kEvolveSurgeHealAmount) + 8); }, 3, 40.0},
    {"LargestReadableOffset",
     [] {
       // 1048576 itself is accepted, one step inside the refused 1048584.
       sim::BreakPropertyOffset(Ruzadar(), content::kEvolveSurgeHealAmount, kLargestReadableOffset);
       // Without this, the field would end past the instance and the offset check would refuse it
       // first.
       sim::SetPropertiesSize(Ruzadar(), kLargestReadableOffset + 8);
       sim::SetClassDefault(Ruzadar(), content::kEvolveSurgeHealAmount, 40.0);
     },
     3, 40.0},
    {"OnlyTheTwoRequiredFlags",
     [] { sim::BreakPropertyFlags(Ruzadar(), content::kEvolveSurgeInterval, 0x40000200ULL); }, 1, 120.0},
    {"ProgressAtMinimum", [] { sim::SetClassDefault(Ruzadar(), content::kEvolveAmountPerSurge, 1e-9); }, 0, 1e-9},
    {"ProgressAtMaximum", [] { sim::SetClassDefault(Ruzadar(), content::kEvolveAmountPerSurge, 1.0); }, 0, 1.0},
    {"IntervalAtMinimum", [] { sim::SetClassDefault(Ruzadar(), content::kEvolveSurgeInterval, 1e-6); }, 1, 1e-6},
    {"IntervalAtMaximum", [] { sim::SetClassDefault(Ruzadar(), content::kEvolveSurgeInterval, 86400.0); }, 1, 86400.0},
    {"ChanceZero", [] { sim::SetClassDefault(Ruzadar(), content::kEvolveSurgeChance, 0.0); }, 2, 0.0},
    {"ChanceOne", [] { sim::SetClassDefault(Ruzadar(), content::kEvolveSurgeChance, 1.0); }, 2, 1.0},
    {"HealingAtMinimum", [] { sim::SetClassDefault(Ruzadar(), content::kEvolveSurgeHealAmount, 1e-9); }, 3, 1e-9},
    {"HealingAtMaximum", [] { sim::SetClassDefault(Ruzadar(), content::kEvolveSurgeHealAmount, 1e9); }, 3, 1e9},
};

class AcceptedLimitTest : public PropertyVerificationTest, public ::testing::WithParamInterface<AcceptedCase> {};

TEST_P(AcceptedLimitTest, VerifiesAndKeepsTheValueOnTheLimit) {
  const AcceptedCase& row = GetParam();
  row.arrange();

  // Verified after arrange; any exception here fails the test as uncaught.
  const EvolutionPropertyTable table = VerifyEvolutionProperties(ruzadar_);

  // The offset must be the one the sim reports for that row, even where arrange moved it.
  EXPECT_EQ(table[row.row].offset, OffsetOf(kLookupOrder[row.row]));
  EXPECT_EQ(table[row.row].classDefault, row.classDefault);
}

INSTANTIATE_TEST_SUITE_P(Limits, AcceptedLimitTest, ::testing::ValuesIn(kAcceptedCases),
                         [](const ::testing::TestParamInfo<AcceptedCase>& info) { return info.param.label; });

// ---- Well-formed metadata ----------------------------------------------------

TEST_F(PropertyVerificationTest, VerifiedTableHoldsTheEnginesOffsetsDefaultsAndDoubleType) {
  // Returned by value, indexed 0 to kEvolutionPropertyCount - 1 in lookup order.
  const EvolutionPropertyTable table = VerifyEvolutionProperties(ruzadar_);

  struct Expected {
    const char* name;
    double minDefault;
    double maxDefault;
    double classDefault;
  };
  const Expected expected[] = {
      {"EvolveAmountPerSurge", 1e-9, 1.0, 0.02},
      {"EvolveSurgeInterval", 1e-6, 86400.0, 120.0},
      {"EvolveSurgeChance", 0.0, 1.0, 0.25},
      {"EvolveSurgeHealAmount", 1e-9, 1e9, 40.0},
  };
  // Each row must carry its own bounds and the sim's default exactly.
  for (std::size_t i = 0; i < kEvolutionPropertyCount; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(std::string(table[i].name), expected[i].name);
    EXPECT_EQ(table[i].minDefault, expected[i].minDefault);
    EXPECT_EQ(table[i].maxDefault, expected[i].maxDefault);
    EXPECT_EQ(table[i].offset, OffsetOf(expected[i].name));
    // Asserts that the sim places every one of these fields past offset 4096.
    EXPECT_GT(table[i].offset, 4096);
    EXPECT_EQ(table[i].classDefault, expected[i].classDefault);
    // Every row must carry the sim's double type word.
    EXPECT_EQ(table[i].typeIdentity, sim::DoublePropertyTypeWord());
  }
  // Exactly four lookups, in order and without repeats.
  EXPECT_EQ(sim::PropertyLookups(), kLookupOrder);
}

// A Blueprint subclass inherits the properties but has its own default
// object: verification must read the defaults of the actor's own class.
TEST_F(PropertyVerificationTest, SubclassIsVerifiedAgainstItsOwnClassDefaults) {
  UClass* child = sim::Classes().ruzadarChild;
  // Only the child's default object changes; the parent keeps 0.02.
  sim::SetClassDefault(child, content::kEvolveAmountPerSurge, 0.5);
  AActor* childActor = sim::SpawnActor(child);

  const EvolutionPropertyTable childTable = VerifyEvolutionProperties(childActor);
  // The parent is verified after the child, so any leak of the child's default into the parent's
  // would show.
  const EvolutionPropertyTable parentTable = VerifyEvolutionProperties(ruzadar_);

  EXPECT_EQ(childTable.progress.classDefault, 0.5);
  EXPECT_EQ(parentTable.progress.classDefault, 0.02);
  // Offsets match because the child inherits the properties' layout.
  for (std::size_t i = 0; i < kEvolutionPropertyCount; ++i) {
    EXPECT_EQ(childTable[i].offset, parentTable[i].offset) << kLookupOrder[i];
  }
  // Defaults the child does not override read the same as the parent's.
  EXPECT_EQ(childTable.healing.classDefault, 40.0);
}

}  // namespace
}  // namespace BrackwaterKit
