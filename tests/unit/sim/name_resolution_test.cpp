// Every engine name the plugin resolves, spelled here as literals (not
// through host/engine_names.h, so a typo on either side shows), resolves to
// a function of the right shape or to the right field; unknown names fail
// loudly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>

#include <API/ARK/Ark.h>
#include "sim_fixture.h"
#include "tests/support/engine_calls.h"

namespace sim::testing {
namespace {

using ::testing::HasSubstr;

constexpr const char* kFunctionNames[] = {
    "FName.FName(char*,EFindName)",
    "UStruct.FindPropertyByName(FName)",
    "FWeakObjectPtr.Get()",
    "FWeakObjectPtr.operator=(UObject*)",
    "RCONClientConnection.SendMessage(int,int,FString&)",
    "FMemory.Malloc(unsigned__int64,unsignedint)",
    "FMemory.Realloc(void*,unsigned__int64,unsignedint)",
    "FMemory.Free(void*)",
    "APrimalDinoCharacter.GetPrivateStaticClass()",
    // One name over two lines; the parentheses tell clang it is meant.
    ("UGameplayStatics.GetAllActorsOfClass(UObject*,TSubclassOf<AActor>,"
     "TArray<AActor*,TSizedDefaultAllocator<32>>&)"),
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
  using StaticClass = UClass* (*)();
  const auto staticClass = reinterpret_cast<StaticClass>(GetAddress("APrimalDinoCharacter.GetPrivateStaticClass()"));
  EXPECT_EQ(staticClass(), Classes().dino);
  EXPECT_EQ(staticClass(), Classes().dino);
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

TEST_F(NameResolutionTest, AdminBitFollowsThePlayer) {
  AShooterPlayerController* player = CreatePlayer("Ada", false);
  EXPECT_FALSE(GetBitField(player, "APrimalPlayerController.bIsAdmin"));
  SetAdmin(player, true);
  EXPECT_TRUE(GetBitField(player, "APrimalPlayerController.bIsAdmin"));
  SetAdmin(player, false);
  EXPECT_FALSE(GetBitField(player, "APrimalPlayerController.bIsAdmin"));
}

TEST_F(NameResolutionTest, ClassPrivateHoldsTheActorsOwnClass) {
  CreateWorld();
  AActor* child = SpawnActor(Classes().ruzadarChild);
  EXPECT_EQ(testsupport::GetField<UClass*>(child, "UObjectBase.ClassPrivate"), Classes().ruzadarChild);
  ClearActorClass(child);
  EXPECT_EQ(testsupport::GetField<UClass*>(child, "UObjectBase.ClassPrivate"), nullptr);
}

}  // namespace
}  // namespace sim::testing
