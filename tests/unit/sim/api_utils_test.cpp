// The host utilities: the world, class Blueprint text exactly as the host
// builds it (or as a test overrides it), the per-module messaging manager with
// its recorded messages and faults, and the server directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include <API/ARK/Ark.h>
#include "sim_fixture.h"

namespace sim::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Copies exactly Len() units without relying on a terminator, so empty and non-ASCII texts compare
// unit for unit.
std::wstring Units(const FString& text) {
  return {*text, static_cast<std::size_t>(text.Len())};
}
// Widens each byte to one unit, which only fits ASCII text.
std::wstring Ascii(std::string_view text) {
  return {text.begin(), text.end()};
}

class ApiUtilsTest : public SimTest {
 protected:
  AsaApi::IApiUtils& utils = AsaApi::GetApiUtils();
};

TEST_F(ApiUtilsTest, CurrentWorldFollowsTheWorld) {
  // The fixture does not create a world here, so there is none until CreateWorld.
  EXPECT_EQ(utils.GetWorld(), nullptr);
  UWorld* world = CreateWorld();
  EXPECT_EQ(utils.GetWorld(), world);
  DestroyWorld();
  EXPECT_EQ(utils.GetWorld(), nullptr);
}

TEST_F(ApiUtilsTest, ClassBlueprintIsThePathInBlueprintQuotes) {
  EXPECT_EQ(Units(utils.GetClassBlueprint(Classes().ruzadar)),
            L"Blueprint'/Game/Packs/TidesOfFortune/Dinos/Axolotl/Axolotl_Small/"
            L"Axolotl_Small_Character_BP.Axolotl_Small_Character_BP'");
  // The shared content constant must agree with the host's own text for this class.
  EXPECT_EQ(Units(utils.GetClassBlueprint(Classes().ruzadar)), Ascii(content::kRuzadarBlueprintText));
  EXPECT_EQ(Units(utils.GetClassBlueprint(Classes().ruzadarChild)),
            L"Blueprint'/Game/Mods/RuzadarVariants/Axolotl_Small_Character_BP_Child."
            L"Axolotl_Small_Character_BP_Child'");
  EXPECT_EQ(Units(utils.GetClassBlueprint(Classes().raptor)),
            L"Blueprint'/Game/PrimalEarth/Dinos/Raptor/Raptor_Character_BP.Raptor_Character_BP'");
  // The host answers a null class itself, with empty text.
  EXPECT_EQ(Units(utils.GetClassBlueprint(nullptr)), L"");
}

TEST_F(ApiUtilsTest, BlueprintTextOverrideIsReturnedUnitForUnit) {
  // The texts cover a default-object path, a non-ASCII unit and empty text; each override replaces
  // the one before and comes back unchanged.
  const std::wstring texts[] = {
      L"Blueprint'/Game/Packs/TidesOfFortune/Dinos/Axolotl/Axolotl_Small/"
      L"Axolotl_Small_Character_BP.Default__Axolotl_Small_Character_BP'",
      L"Blueprint'/Game/Packs/Tides\u00D6fFortune/Dinos'",
      L"",
  };
  for (const std::wstring& text : texts) {
    SetClassBlueprintText(Classes().ruzadar, text);
    EXPECT_EQ(Units(utils.GetClassBlueprint(Classes().ruzadar)), text);
  }
}

// The engine's class path and the Blueprint text the host makes of it: one
// trailing "_C" goes, in either letter case, and nothing else changes.
struct ClassPathCase {
  // Names the generated test.
  const char* name;
  // The engine's class path given as input.
  const wchar_t* classPath;
  // The Blueprint text expected from that path.
  const wchar_t* blueprint;
};

// Makes failure output show the case name instead of the raw structure bytes.
void PrintTo(const ClassPathCase& value, std::ostream* out) {
  *out << value.name;
}

class ClassPathTest : public SimTest, public ::testing::WithParamInterface<ClassPathCase> {};

TEST_P(ClassPathTest, BlueprintTextDropsOneTrailingCSuffixOfEitherCase) {
  // Overrides the raptor's class path, then calls the static form of GetClassBlueprint.
  SetClassReferenceText(Classes().raptor, GetParam().classPath);
  EXPECT_EQ(Units(AsaApi::IApiUtils::GetClassBlueprint(Classes().raptor)), GetParam().blueprint);
}

// For example "Raptor_C_C" loses only its last "_C" and becomes "Raptor_C", and "RaptorC" keeps
// its C because no underscore comes before it. "_c" alone leaves nothing inside the quotes, while
// an empty path gives empty text with no quotes. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Paths, ClassPathTest,
    ::testing::Values(
        ClassPathCase{"UpperCaseSuffix", L"/Game/R/Raptor.Raptor_C", L"Blueprint'/Game/R/Raptor.Raptor'"},
        ClassPathCase{"LowerCaseSuffix", L"/Game/R/Raptor.Raptor_c", L"Blueprint'/Game/R/Raptor.Raptor'"},
        ClassPathCase{"NoSuffix", L"/Game/R/Raptor.Raptor", L"Blueprint'/Game/R/Raptor.Raptor'"},
        ClassPathCase{"OnlyOneSuffixGoes", L"/Game/R/Raptor.Raptor_C_C", L"Blueprint'/Game/R/Raptor.Raptor_C'"},
        ClassPathCase{"CWithoutUnderscore", L"/Game/R/Raptor.RaptorC", L"Blueprint'/Game/R/Raptor.RaptorC'"},
        ClassPathCase{"UnderscoreThenOtherLetter", L"/Game/R/Raptor.Raptor_D", L"Blueprint'/Game/R/Raptor.Raptor_D'"},
        ClassPathCase{"SuffixAlone", L"_c", L"Blueprint''"}, ClassPathCase{"LetterAlone", L"C", L"Blueprint'C'"},
        ClassPathCase{"Empty", L"", L""}),
    [](const ::testing::TestParamInfo<ClassPathCase>& info) { return std::string(info.param.name); });

TEST_F(ApiUtilsTest, ClassBlueprintFaultsThrowWithoutHandingOutText) {
  MakeClassBlueprintThrow(true);
  EXPECT_THROW(utils.GetClassBlueprint(Classes().ruzadar), std::runtime_error);
  MakeClassBlueprintThrow(false);
  MakeClassBlueprintThrowNonStandard(true);
  // The non-standard failure is still armed at this point, and ResetSimulation clears it so the
  // normal text comes back.
  EXPECT_THROW(utils.GetClassBlueprint(Classes().ruzadar), NonStandardFailure);
  ResetSimulation();
  EXPECT_EQ(Units(utils.GetClassBlueprint(Classes().ruzadar)), Ascii(content::kRuzadarBlueprintText));
}

TEST_F(ApiUtilsTest, ManagerIsSharedPerModuleAndRecordsWhatEachPlayerReceived) {
  std::shared_ptr<MessagingManager> manager = utils.GetMessagingManager();
  ASSERT_NE(manager, nullptr);
  // Each call gives the same shared manager.
  EXPECT_EQ(manager, utils.GetMessagingManager());

  AShooterPlayerController* ada = CreatePlayer("Ada", true);
  AShooterPlayerController* bob = CreatePlayer("Bob", false);
  const FString text = FString::FromStringUTF8("Reloaded {} \xE2\x80\x94 ok");
  // The text is passed as the argument of the "{}" pattern, so the braces inside it are not
  // treated as placeholders.
  manager->SendServerMessage(ada, FLinearColor{0.2F, 1.0F, 0.2F, 1.0F}, L"{}", *text);
  const auto received = PlayerMessages(ada);
  ASSERT_EQ(received.size(), 1U);
  // The host knows the sender by the calling module's file name: here, the test program.
  EXPECT_EQ(received[0].pluginPath, GetDllName().ToStringUTF8());
  // The recorded text is the UTF-8 form of what was sent.
  EXPECT_EQ(received[0].text, "Reloaded {} \xE2\x80\x94 ok");
  EXPECT_EQ(received[0].color.R, 0.2F);
  EXPECT_EQ(received[0].color.G, 1.0F);
  EXPECT_EQ(received[0].color.B, 0.2F);
  EXPECT_EQ(received[0].color.A, 1.0F);
  // Only the addressed player records the message.
  EXPECT_THAT(PlayerMessages(bob), IsEmpty());
  ClearPlayerMessages(ada);
  EXPECT_THAT(PlayerMessages(ada), IsEmpty());
}

TEST_F(ApiUtilsTest, MessageTextIsAFormatPatternOverTheArguments) {
  auto manager = utils.GetMessagingManager();
  AShooterPlayerController* ada = CreatePlayer("Ada", true);
  // Placeholders are filled in order, here with an int and a wide string.
  manager->SendServerMessage(ada, FLinearColor{}, L"{} of {}", 3, L"five");
  // Doubled braces give literal braces.
  manager->SendServerMessage(ada, FLinearColor{}, L"{{}}");
  const auto received = PlayerMessages(ada);
  ASSERT_EQ(received.size(), 2U);
  EXPECT_EQ(received[0].text, "3 of five");
  EXPECT_EQ(received[1].text, "{}");
}

TEST_F(ApiUtilsTest, ManagerFaultsThrowAndSendNothing) {
  auto manager = utils.GetMessagingManager();
  AShooterPlayerController* ada = CreatePlayer("Ada", true);
  MakeMessageSenderThrow(true);
  EXPECT_THROW(manager->SendServerMessage(ada, FLinearColor{}, L"x"), std::runtime_error);
  MakeMessageSenderThrow(false);
  MakeMessageSenderThrowNonStandard(true);
  EXPECT_THROW(manager->SendServerMessage(ada, FLinearColor{}, L"x"), NonStandardFailure);
  MakeMessageSenderThrowNonStandard(false);
  // Neither fault mode recorded a message.
  EXPECT_THAT(PlayerMessages(ada), IsEmpty());
  int notAPlayer = 0;
  // A pointer that is not a player made by CreatePlayer is refused as an argument error.
  EXPECT_THROW(
      manager->SendServerMessage(reinterpret_cast<AShooterPlayerController*>(&notAPlayer), FLinearColor{}, L"x"),
      std::invalid_argument);
  EXPECT_NE(utils.GetMessagingManager(), nullptr) << "the host always has a sender";
}

TEST_F(ApiUtilsTest, ServerDirectoryIsSettableWithoutTrailingSeparator) {
  // The trailing separator is dropped.
  SetServerDirectory("/srv/ark/");
  EXPECT_EQ(AsaApi::Tools::GetCurrentDir(), "/srv/ark");
  SetServerDirectory("/");
  // The root keeps its only character.
  EXPECT_EQ(AsaApi::Tools::GetCurrentDir(), "/");
}

}  // namespace
}  // namespace sim::testing
