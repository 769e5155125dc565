// Every engine name the plugin and the host's headers resolve, spelled here
// as literals (not through either list of engine names, so a typo on either
// side shows), resolves to a function of the right shape or to the right
// field; unknown names fail loudly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

#include <API/ARK/Ark.h>
#include "sim_fixture.h"

namespace sim::testing {
namespace {

using ::testing::HasSubstr;

constexpr const char* kFunctionNames[] = {
    "FName.FName(char*,EFindName)",
    "UStruct.FindPropertyByName(FName)",
    "FWeakObjectPtr.Get(bool)",
    "FWeakObjectPtr.operator=(UObject*)",
    "RCONClientConnection.SendMessage(int,int,FString&)",
    "FMemory.Malloc(unsigned__int64,unsignedint)",
    "FMemory.Realloc(void*,unsigned__int64,unsignedint)",
    "FMemory.Free(void*)",
    "APrimalDinoCharacter.GetPrivateStaticClass()",
    // One name over two lines; the parentheses tell clang it is meant.
    ("UGameplayStatics.GetAllActorsOfClass(UObject*,TSubclassOf<AActor>,"
     "TArray<AActor*,TSizedDefaultAllocator<32>>&)"),
    "UVictoryCore.ClassToStringReference(TSubclassOf<UObject>)",
    "APrimalDinoCharacter.BeginPlay()",
};

class NameResolutionTest : public SimTest {};

TEST_F(NameResolutionTest, EveryFunctionNameResolvesToItsOwnFunction) {
  std::set<void*> addresses;
  for (const char* name : kFunctionNames) {
    void* address = GetAddress(name);
    EXPECT_NE(address, nullptr) << name;
    addresses.insert(address);
    EXPECT_EQ(ResolvedCallCount(name), 0U) << name;
  }
  EXPECT_EQ(addresses.size(), std::size(kFunctionNames));
}

TEST_F(NameResolutionTest, UnknownFunctionNameThrowsNamingIt) {
  EXPECT_THAT([] { GetAddress("APrimalDinoCharacter.BeginPlay"); },
              ::testing::ThrowsMessage<std::runtime_error>(HasSubstr("\"APrimalDinoCharacter.BeginPlay\"")));
  EXPECT_THROW(ResolvedCallCount("FMemory.Free"), std::invalid_argument);
}

TEST_F(NameResolutionTest, ResolvedFunctionsAreCountedPerName) {
  EXPECT_EQ(APrimalDinoCharacter::GetPrivateStaticClass(), Classes().dino);
  EXPECT_EQ(APrimalDinoCharacter::GetPrivateStaticClass(), Classes().dino);
  EXPECT_EQ(ResolvedCallCount("APrimalDinoCharacter.GetPrivateStaticClass()"), 2U);
  EXPECT_EQ(ResolvedCallCount("UStruct.FindPropertyByName(FName)"), 0U);
  // The simulation's own calls are not the plugin's.
  CreateWorld();
  SpawnActor(Classes().raptor);
  EXPECT_EQ(ResolvedCallCount("APrimalDinoCharacter.GetPrivateStaticClass()"), 2U);
  ResetResolvedCallCounts();
  EXPECT_EQ(ResolvedCallCount("APrimalDinoCharacter.GetPrivateStaticClass()"), 0U);
}

TEST_F(NameResolutionTest, FieldsAreAddressesInsideTheObjectWithoutReadingIt) {
  const auto* base = reinterpret_cast<const void*>(std::uintptr_t{0x10000});
  const char* fieldNames[] = {
      "UObjectBase.ClassPrivate", "UClass.ClassDefaultObject", "UStruct.PropertiesSize",    "FProperty.ElementSize",
      "FProperty.ArrayDim",       "FProperty.PropertyFlags",   "FProperty.Offset_Internal",
  };
  for (const char* field : fieldNames) {
    const auto address = reinterpret_cast<std::uintptr_t>(GetAddress(base, field));
    EXPECT_GT(address, 0x10000U) << field;
    EXPECT_LT(address, 0x10000U + 0x100U) << field;
  }
  EXPECT_NE(GetAddress(base, "FProperty.ElementSize"), GetAddress(base, "FProperty.ArrayDim"));
}

TEST_F(NameResolutionTest, UnknownFieldThrowsNamingIt) {
  int object = 0;
  EXPECT_THAT([&] { GetAddress(&object, "UObjectBase.ClassPrivat"); },
              ::testing::ThrowsMessage<std::runtime_error>(HasSubstr("\"UObjectBase.ClassPrivat\"")));
  // A one-bit field has no address of its own, and a whole field is no bit.
  EXPECT_THROW(GetAddress(&object, "APrimalPlayerController.bIsAdmin"), std::runtime_error);
  EXPECT_THROW(GetBitField(&object, "UObjectBase.ClassPrivate"), std::runtime_error);
}

// The admin flag is one bit of a word whose other bits are all on, at
// whichever position the engine build puts it.
class AdminBitTest : public SimTest, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  static std::uint32_t FlagWord(const BitField& field) {
    std::uint32_t word = 0;
    std::memcpy(&word, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(field.offset)), sizeof word);
    return word;
  }
};

TEST_P(AdminBitTest, BitFieldLocatesTheOneBitThatFollowsThePlayer) {
  const std::uint32_t position = GetParam();
  SetAdminBitPosition(position);
  AShooterPlayerController* player = CreatePlayer("Ada", false);
  const BitField field = GetBitField(player, "APrimalPlayerController.bIsAdmin");
  EXPECT_EQ(field.bit_position, position);
  EXPECT_EQ(field.num_bits, 1U);
  const auto address = static_cast<std::uintptr_t>(field.offset);
  EXPECT_GE(address, reinterpret_cast<std::uintptr_t>(player));
  EXPECT_LT(address, reinterpret_cast<std::uintptr_t>(player) + 0x1000U);
  const std::uint32_t bit = 1U << position;
  EXPECT_EQ(FlagWord(field), ~bit);
  SetAdmin(player, true);
  EXPECT_EQ(FlagWord(field), 0xFFFFFFFFU);
  SetAdmin(player, false);
  EXPECT_EQ(FlagWord(field), ~bit);
}

INSTANTIATE_TEST_SUITE_P(Positions, AdminBitTest, ::testing::Values(0U, 7U, 8U, 31U));

TEST_F(NameResolutionTest, ClassPrivateHoldsTheActorsOwnClass) {
  CreateWorld();
  AActor* child = SpawnActor(Classes().ruzadarChild);
  EXPECT_EQ(child->ClassPrivateField(), Classes().ruzadarChild);
  ClearActorClass(child);
  EXPECT_EQ(child->ClassPrivateField(), nullptr);
}

}  // namespace
}  // namespace sim::testing
