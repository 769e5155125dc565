// Every engine name the plugin and the host's headers resolve, spelled here
// as literals (not through either list of engine names, so a typo on either
// side shows), resolves to a function of the right shape or to the right
// field; unknown names end the process with the host's line, except a
// function's while HooksDoNotThrow is on: null.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <API/ARK/Ark.h>
#include "sim_fixture.h"

namespace sim::testing {
namespace {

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
    "FGenericPlatformStricmp.Stricmp(wchar_t*,wchar_t*)",
    "AShooterPlayerController.ClientServerChatDirectMessage(FString&,FLinearColor,bool,FString&)",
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

using NameResolutionDeathTest = NameResolutionTest;

// The host's own outcome: its critical line, then the end of the process
// (its bare rethrow); "AsaApi itself" asked, as no plugin is on the stack.
// (Death-test patterns stay within what GoogleTest's simple regular
// expressions on Windows read: no groups, one line.)
TEST_F(NameResolutionDeathTest, UnknownOrHiddenNamesEndTheProcessNamingThem) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  int object = 0;
  EXPECT_DEATH(GetAddress("APrimalDinoCharacter.BeginPlay"), "Requested by: AsaApi itself");
  EXPECT_DEATH(GetAddress("APrimalDinoCharacter.BeginPlay"),
               "Failed to get the offset of 'APrimalDinoCharacter.BeginPlay'");
  EXPECT_DEATH(GetAddress(&object, "UObjectBase.ClassPrivat"), "Failed to get the offset of 'UObjectBase.ClassPrivat'");
  // A one-bit field has no offset of its own, and a whole field is no bit.
  EXPECT_DEATH(GetAddress(&object, "APrimalPlayerController.bIsAdmin"),
               "Failed to get the offset of 'APrimalPlayerController.bIsAdmin'");
  EXPECT_DEATH(GetBitField(&object, "UObjectBase.ClassPrivate"),
               "Failed to get the bitfield address of 'UObjectBase.ClassPrivate'");
  HideEngineName("UStruct.PropertiesSize");
  EXPECT_DEATH(GetAddress(&object, "UStruct.PropertiesSize"), "Failed to get the offset of 'UStruct.PropertiesSize'");
}

TEST_F(NameResolutionTest, WithHooksDoNotThrowAnUnknownFunctionIsNullAndStillLogged) {
  SetHooksDoNotThrow(true);
  HideEngineName("FMemory.Free(void*)");
  ClearLog();

  EXPECT_EQ(GetAddress("APrimalDinoCharacter.BeginPlay"), nullptr);
  EXPECT_EQ(GetAddress("FMemory.Free(void*)"), nullptr);
  EXPECT_NE(GetAddress("FMemory.Malloc(unsigned__int64,unsignedint)"), nullptr);
  const std::vector<LogRecord> lines = LogLines();
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0].level, spdlog::level::critical);
  EXPECT_EQ(lines[0].payload,
            "Failed to get the offset of 'APrimalDinoCharacter.BeginPlay'.\nRequested by: AsaApi itself (no plugin on "
            "the call stack)");
  EXPECT_THAT(RequestedEngineNames(), ::testing::IsSupersetOf({std::string("APrimalDinoCharacter.BeginPlay"),
                                                               std::string("FMemory.Free(void*)")}));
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
