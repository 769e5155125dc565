// Reflection as the plugin reads it: only through the host surface (the
// resolved name and property functions, field offsets, the class default
// object), never through the simulation's own calls, except to set up faults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include <API/ARK/Ark.h>
#include "sim_fixture.h"

namespace sim::testing {
namespace {

using ::testing::ElementsAre;

// What the plugin can learn about one property through the host surface.
struct SeenProperty {
  // The first pointer-sized word of the property object, read raw; it is compared with
  // DoublePropertyTypeWord and FloatPropertyTypeWord rather than asked for through any type call.
  std::uintptr_t typeWord = 0;
  std::int32_t elementSize = 0;
  std::int32_t arrayDim = 0;
  std::uint64_t flags = 0;
  std::int32_t offset = 0;
};

// FNAME_Add registers a new name, so an unknown property name still reaches FindPropertyByName,
// which then returns null, as the raptor and dino lookups show.
FProperty* Find(UClass* cls, const char* name) {
  return cls->FindPropertyByName(FName(name, FNAME_Add));
}

// Every value comes from the host's field accessors; memcpy copies the first word without reading
// the object through a typed pointer.
SeenProperty Inspect(FProperty* property) {
  SeenProperty seen;
  std::memcpy(&seen.typeWord, property, sizeof seen.typeWord);
  seen.elementSize = property->ElementSizeField();
  seen.arrayDim = property->ArrayDimField();
  seen.flags = static_cast<std::uint64_t>(property->PropertyFlagsField());
  seen.offset = property->Offset_InternalField();
  return seen;
}

// A byte copy from object plus offset, so the read does not depend on the offset's alignment or on
// the object's declared type.
double ReadDouble(const void* object, std::int32_t offset) {
  double value = 0.0;
  std::memcpy(&value, static_cast<const char*>(object) + offset, sizeof value);
  return value;
}

class ReflectionTest : public SimTest {
 protected:
  // The base SetUp resets the simulation first, so ruzadar is taken from the fresh simulation's
  // classes and not from the previous test's.
  void SetUp() override {
    SimTest::SetUp();
    ruzadar = Classes().ruzadar;
  }
  UClass* ruzadar = nullptr;
};

TEST_F(ReflectionTest, RuzadarsFourPropertiesAndValuesThroughTheHostSurfaceOnly) {
  CreateWorld();
  AActor* actor = SpawnActor(ruzadar);
  // The class comes from the actor's own ClassPrivate field, so the whole chain from actor to
  // class to properties runs through the host surface.
  UClass* cls = actor->ClassPrivateField();
  ASSERT_EQ(cls, ruzadar);
  UObject* defaults = cls->ClassDefaultObjectField();
  ASSERT_NE(defaults, nullptr);
  // Every property must fit inside this size: an offset of 4104 needs an instance size of at least
  // 4112.
  const std::int32_t instanceSize = cls->PropertiesSizeField();

  const struct {
    const char* name;
    double classDefault;
  } expected[] = {
      {"EvolveAmountPerSurge", 0.02},
      {"EvolveSurgeInterval", 120.0},
      {"EvolveSurgeChance", 0.25},
      {"EvolveSurgeHealAmount", 40.0},
  };
  std::set<std::int32_t> offsets;
  std::set<std::uintptr_t> typeWords;
  for (const auto& row : expected) {
    FProperty* property = Find(cls, row.name);
    ASSERT_NE(property, nullptr) << row.name;
    const SeenProperty seen = Inspect(property);
    EXPECT_EQ(seen.elementSize, 8) << row.name;
    EXPECT_EQ(seen.arrayDim, 1) << row.name;
    // Both bits of the mask must be set; any other bits may vary.
    EXPECT_EQ(seen.flags & 0x40000200U, 0x40000200U) << row.name;
    EXPECT_NE(seen.flags >> 32, 0U) << row.name << ": realistic flags reach above bit 31";
    EXPECT_GT(seen.offset, 4096) << row.name;
    EXPECT_EQ(seen.offset % 8, 0) << row.name;
    EXPECT_LE(seen.offset + 8, instanceSize) << row.name;
    EXPECT_EQ(ReadDouble(defaults, seen.offset), row.classDefault) << row.name;
    // The spawned actor holds the same value as the defaults at the same offset, so both objects
    // share one layout.
    EXPECT_EQ(ReadDouble(actor, seen.offset), row.classDefault) << row.name << ": spawned from the defaults";
    offsets.insert(seen.offset);
    typeWords.insert(seen.typeWord);
  }
  // Four distinct offsets mean no two of the properties overlap.
  EXPECT_EQ(offsets.size(), 4U);
  // A set with exactly one element: all four properties carry the same type word, and it equals
  // the double type's.
  EXPECT_THAT(typeWords, ElementsAre(DoublePropertyTypeWord()));
  // Exactly one lookup per Find, in order; the field reads in Inspect add no name lookups.
  EXPECT_THAT(PropertyLookups(),
              ElementsAre("EvolveAmountPerSurge", "EvolveSurgeInterval", "EvolveSurgeChance", "EvolveSurgeHealAmount"));
}

TEST_F(ReflectionTest, RawWritesReachTheActorAndTheGameSeesThem) {
  CreateWorld();
  AActor* actor = SpawnActor(ruzadar);
  const std::int32_t offset = Find(ruzadar, "EvolveSurgeChance")->Offset_InternalField();
  const double written = 0.75;
  // Writes the raw bytes at the property offset; the game's read by content key then sees 0.75,
  // and its write is seen again through the raw offset.
  std::memcpy(reinterpret_cast<char*>(actor) + offset, &written, sizeof written);
  EXPECT_EQ(GetActorDouble(actor, content::kEvolveSurgeChance), 0.75);
  SetActorDouble(actor, content::kEvolveSurgeChance, 0.5);
  EXPECT_EQ(ReadDouble(actor, offset), 0.5);
}

TEST_F(ReflectionTest, SubclassInheritsThePropertiesAndOtherSpeciesLackThem) {
  UClass* child = Classes().ruzadarChild;
  // The subclass returns the very same FProperty object as the parent, not a copy of it.
  EXPECT_EQ(Find(child, "EvolveSurgeInterval"), Find(ruzadar, "EvolveSurgeInterval"));
  UObject* childDefaults = child->ClassDefaultObjectField();
  // The child still has its own default object, which holds the inherited 120.0.
  EXPECT_NE(childDefaults, ruzadar->ClassDefaultObjectField());
  EXPECT_EQ(ReadDouble(childDefaults, PropertyOffset(child, content::kEvolveSurgeInterval)), 120.0);
  EXPECT_EQ(Find(Classes().raptor, "EvolveSurgeInterval"), nullptr);
  EXPECT_EQ(Find(Classes().dino, "EvolveSurgeInterval"), nullptr);
}

TEST_F(ReflectionTest, NamesCompareIgnoringCaseAndFindModeDoesNotAdd) {
  const FName added("EvolveSurgeChance", FNAME_Add);
  // FNAME_Find with different case reaches the entry that FNAME_Add created, so both names share
  // one comparison index.
  const FName again("evolvesurgechance", FNAME_Find);
  const FName absent("NoSuchPropertyAnywhere", FNAME_Find);
  EXPECT_FALSE(added.GetComparisonIndex().IsNone());
  EXPECT_EQ(again.GetComparisonIndex(), added.GetComparisonIndex());
  EXPECT_TRUE(absent.GetComparisonIndex().IsNone());
  // A None name finds no property at all.
  EXPECT_EQ(ruzadar->FindPropertyByName(absent), nullptr);
}

// Each reflection fault, and what the plugin then reads through the surface.
struct FaultCase {
  const char* fault;
  std::function<void(UClass*)> apply;
  std::function<bool(const SeenProperty&)> seen;
};

TEST_F(ReflectionTest, EachPropertyFaultShowsThroughTheSurface) {
  const FaultCase cases[] = {
      {"size", [](UClass* c) { BreakPropertySize(c, "EvolveSurgeInterval", 4); },
       [](const SeenProperty& p) { return p.elementSize == 4; }},
      {"array dimension", [](UClass* c) { BreakPropertyArrayDim(c, "EvolveSurgeInterval", 2); },
       [](const SeenProperty& p) { return p.arrayDim == 2; }},
      {"flags", [](UClass* c) { BreakPropertyFlags(c, "EvolveSurgeInterval", 0x200); },
       [](const SeenProperty& p) { return p.flags == 0x200; }},
      {"null type word", [](UClass* c) { BreakPropertyTypeWord(c, "EvolveSurgeInterval", 0); },
       [](const SeenProperty& p) { return p.typeWord == 0; }},
      {"float type word", [](UClass* c) { BreakPropertyTypeWord(c, "EvolveSurgeInterval", FloatPropertyTypeWord()); },
       [](const SeenProperty& p) {
         // The second test makes the case fail if the float and double type words were ever the
         // same.
         return p.typeWord == FloatPropertyTypeWord() && p.typeWord != DoublePropertyTypeWord();
       }},
      {"offset", [](UClass* c) { BreakPropertyOffset(c, "EvolveSurgeInterval", 12); },
       [](const SeenProperty& p) { return p.offset == 12; }},
  };
  for (const FaultCase& fault : cases) {
    // Each case starts from a fresh simulation so one break never carries into the next, and
    // Classes() is read again after every reset instead of being held across it.
    ResetSimulation();
    fault.apply(Classes().ruzadar);
    FProperty* property = Find(Classes().ruzadar, "EvolveSurgeInterval");
    ASSERT_NE(property, nullptr) << fault.fault;
    EXPECT_TRUE(fault.seen(Inspect(property))) << fault.fault;
    // The break must touch only EvolveSurgeInterval; a neighbouring property keeps its 8-byte
    // size.
    EXPECT_EQ(Inspect(Find(Classes().ruzadar, "EvolveSurgeChance")).elementSize, 8)
        << fault.fault << ": the other properties stay intact";
  }
}

TEST_F(ReflectionTest, RemovedPropertyIsNotFoundOnTheClassOrItsSubclass) {
  RemoveProperty(ruzadar, "EvolveSurgeChance");
  EXPECT_EQ(Find(ruzadar, "EvolveSurgeChance"), nullptr);
  EXPECT_EQ(Find(Classes().ruzadarChild, "EvolveSurgeChance"), nullptr);
  EXPECT_NE(Find(ruzadar, "EvolveSurgeHealAmount"), nullptr) << "the list stays linked past the removed one";
  EXPECT_NE(Find(ruzadar, "EvolveSurgeInterval"), nullptr);
  // A second removal of the same name is refused, since it is no longer in the list.
  EXPECT_THROW(RemoveProperty(ruzadar, "EvolveSurgeChance"), std::invalid_argument);
}

TEST_F(ReflectionTest, ClassDefaultsCanBeAnyDouble) {
  const std::int32_t offset = PropertyOffset(ruzadar, content::kEvolveAmountPerSurge);
  for (double value :
       {0.0, -1.0, 1e12, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    SetClassDefault(ruzadar, content::kEvolveAmountPerSurge, value);
    const double seen = ReadDouble(ruzadar->ClassDefaultObjectField(), offset);
    // The values are compared bit for bit, because NaN compares unequal to itself and EXPECT_EQ
    // would fail on the NaN case.
    EXPECT_TRUE(std::memcmp(&seen, &value, sizeof value) == 0) << value;
  }
}

TEST_F(ReflectionTest, ClassDefaultObjectCanVanish) {
  // Spawning below still gives 120.0 with the default object cleared, so spawning does not read
  // from it.
  ClearClassDefaultObject(ruzadar);
  EXPECT_EQ(ruzadar->ClassDefaultObjectField(), nullptr);
  CreateWorld();
  EXPECT_EQ(GetActorDouble(SpawnActor(ruzadar), content::kEvolveSurgeInterval), 120.0)
      << "instances still start from the class's defaults";
}

TEST_F(ReflectionTest, GrowingTheInstanceSizeGrowsDefaultsAndInstances) {
  // 2 MiB. HealAmount is moved to 1048584, past the original size, and ends at 1048592, well
  // inside the new size.
  constexpr std::int32_t kLarge = 2 * 1048576;
  SetPropertiesSize(ruzadar, kLarge);
  BreakPropertyOffset(ruzadar, "EvolveSurgeHealAmount", 1048576 + 8);
  SetClassDefault(ruzadar, content::kEvolveSurgeHealAmount, 55.0);
  UObject* defaults = ruzadar->ClassDefaultObjectField();
  EXPECT_EQ(ruzadar->PropertiesSizeField(), kLarge);
  EXPECT_EQ(ReadDouble(defaults, 1048576 + 8), 55.0);
  EXPECT_EQ(ReadDouble(defaults, PropertyOffset(ruzadar, content::kEvolveSurgeInterval)), 120.0)
      << "the defaults moved with their contents";
  CreateWorld();
  EXPECT_EQ(GetActorDouble(SpawnActor(ruzadar), content::kEvolveSurgeHealAmount), 55.0);

  // Shrinking is accepted as well; only a negative size is refused.
  SetPropertiesSize(ruzadar, 64);
  EXPECT_EQ(ruzadar->PropertiesSizeField(), 64);
  EXPECT_THROW(SetPropertiesSize(ruzadar, -8), std::invalid_argument);
}

TEST_F(ReflectionTest, MisuseIsRefusedWithoutChangingAnything) {
  EXPECT_THROW(BreakPropertySize(ruzadar, "NoSuchProperty", 4), std::invalid_argument);
  // A null class is refused with invalid_argument, like an unknown property name.
  EXPECT_THROW(BreakPropertySize(nullptr, "EvolveSurgeChance", 4), std::invalid_argument);
  // An offset of 1073741824 lies far beyond the default object, so the write is refused with
  // out_of_range instead of going outside it.
  BreakPropertyOffset(ruzadar, "EvolveSurgeChance", 1 << 30);
  EXPECT_THROW(SetClassDefault(ruzadar, "EvolveSurgeChance", 0.5), std::out_of_range);
}

TEST_F(ReflectionTest, NewClassesPlaceTheirPropertiesAfterTheParents) {
  ClassSpec spec;
  spec.name = "Ruzadar_Alpha_C";
  spec.blueprintPath = "/Game/Mods/Alpha/Ruzadar_Alpha.Ruzadar_Alpha";
  spec.parent = ruzadar;
  spec.doubleProperties = {{"AlphaBonus", 1.5}, {"AlphaRange", 300.0}};
  UClass* alpha = CreateClass(spec);
  EXPECT_EQ(FindClass("Ruzadar_Alpha_C"), alpha);
  EXPECT_EQ(FindClass(spec.blueprintPath), alpha);
  EXPECT_TRUE(IsChildOf(alpha, Classes().dino));
  const std::int32_t parentSize = ruzadar->PropertiesSizeField();
  // New properties start at or after the parent's size P, and the second follows the first by 8
  // bytes, one double: AlphaBonus at P or later, AlphaRange at AlphaBonus plus 8.
  EXPECT_GE(PropertyOffset(alpha, "AlphaBonus"), parentSize);
  EXPECT_EQ(PropertyOffset(alpha, "AlphaRange"), PropertyOffset(alpha, "AlphaBonus") + 8);
  EXPECT_EQ(ClassDefault(alpha, "AlphaRange"), 300.0);
  EXPECT_EQ(ClassDefault(alpha, "EvolveSurgeChance"), 0.25) << "inherited default";
  EXPECT_NE(Find(alpha, "AlphaBonus"), nullptr);

  // Creating the same spec again is refused because its name is already registered.
  EXPECT_THROW(CreateClass(spec), std::invalid_argument) << "name taken";
  spec.name = "Other_C";
  spec.doubleProperties = {{"EvolveSurgeChance", 0.1}};
  EXPECT_THROW(CreateClass(spec), std::invalid_argument) << "redeclares an inherited property";
  spec.parent = nullptr;
  // Without a parent, the renamed spec is still refused, since nothing is inherited then and no
  // other part of it is taken.
  EXPECT_THROW(CreateClass(spec), std::invalid_argument);
}

// Names and Blueprint paths are looked up through an index: a reset must
// empty it, or a world loaded again would find its own classes taken.
TEST_F(ReflectionTest, AResetForgetsEveryClassNameAndPath) {
  ClassSpec spec;
  spec.name = "Ruzadar_Alpha_C";
  spec.blueprintPath = "/Game/Mods/Alpha/Ruzadar_Alpha.Ruzadar_Alpha";
  spec.parent = ruzadar;
  CreateClass(spec);

  // After ResetEngine, neither the class name nor its Blueprint path finds anything.
  ResetEngine();
  EXPECT_EQ(FindClass(spec.name), nullptr);
  EXPECT_EQ(FindClass(spec.blueprintPath), nullptr);
  // The parent is taken again from Classes() after the reset rather than reusing the pointer held
  // from before it.
  spec.parent = Classes().ruzadar;
  // The same name and path can now be registered again, and both lookups return the new class.
  UClass* again = CreateClass(spec);
  EXPECT_EQ(FindClass(spec.name), again);
  EXPECT_EQ(FindClass(spec.blueprintPath), again);
}

}  // namespace
}  // namespace sim::testing
