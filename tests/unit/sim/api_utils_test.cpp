// The host utilities: the world, class Blueprint text exactly as the host
// builds it (or as a test overrides it), the per-plugin message sender with
// its recorded messages and faults, and the server directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <API/ARK/Ark.h>
#include "sim_fixture.h"

namespace sim::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::u16string Units(const FString& text) {
  return {*text, static_cast<std::size_t>(text.Len())};
}
std::u16string Ascii(std::string_view text) {
  return {text.begin(), text.end()};
}

class ApiUtilsTest : public SimTest {
 protected:
  AsaApi::IApiUtils& utils = AsaApi::GetApiUtils();
};

TEST_F(ApiUtilsTest, CurrentWorldFollowsTheWorld) {
  EXPECT_EQ(utils.GetWorld(), nullptr);
  UWorld* world = CreateWorld();
  EXPECT_EQ(utils.GetWorld(), world);
  DestroyWorld();
  EXPECT_EQ(utils.GetWorld(), nullptr);
}

TEST_F(ApiUtilsTest, ClassBlueprintIsThePathInBlueprintQuotes) {
  EXPECT_EQ(Units(utils.GetClassBlueprint(Classes().ruzadar)),
            u"Blueprint'/Game/Packs/TidesOfFortune/Dinos/Axolotl/Axolotl_Small/"
            u"Axolotl_Small_Character_BP.Axolotl_Small_Character_BP'");
  EXPECT_EQ(Units(utils.GetClassBlueprint(Classes().ruzadar)), Ascii(content::kRuzadarBlueprintText));
  EXPECT_EQ(Units(utils.GetClassBlueprint(Classes().ruzadarChild)),
            u"Blueprint'/Game/Mods/RuzadarVariants/Axolotl_Small_Character_BP_Child."
            u"Axolotl_Small_Character_BP_Child'");
  EXPECT_EQ(Units(utils.GetClassBlueprint(Classes().raptor)),
            u"Blueprint'/Game/PrimalEarth/Dinos/Raptor/Raptor_Character_BP.Raptor_Character_BP'");
  EXPECT_THROW(utils.GetClassBlueprint(nullptr), std::runtime_error);
}

TEST_F(ApiUtilsTest, BlueprintTextOverrideIsReturnedUnitForUnit) {
  const std::u16string texts[] = {
      u"Blueprint'/Game/Packs/TidesOfFortune/Dinos/Axolotl/Axolotl_Small/"
      u"Axolotl_Small_Character_BP.Default__Axolotl_Small_Character_BP'",
      u"Blueprint'/Game/Packs/Tides\u00D6fFortune/Dinos'",
      u"",
  };
  for (const std::u16string& text : texts) {
    SetClassBlueprintText(Classes().ruzadar, text);
    EXPECT_EQ(Units(utils.GetClassBlueprint(Classes().ruzadar)), text);
  }
}

TEST_F(ApiUtilsTest, ClassBlueprintFaultsThrowWithoutHandingOutText) {
  MakeClassBlueprintThrow(true);
  EXPECT_THROW(utils.GetClassBlueprint(Classes().ruzadar), std::runtime_error);
  MakeClassBlueprintThrow(false);
  MakeClassBlueprintThrowNonStandard(true);
  EXPECT_THROW(utils.GetClassBlueprint(Classes().ruzadar), NonStandardFailure);
  ResetSimulation();
  EXPECT_EQ(Units(utils.GetClassBlueprint(Classes().ruzadar)), Ascii(content::kRuzadarBlueprintText));
}

TEST_F(ApiUtilsTest, SenderIsSharedPerPluginAndRecordsWhatEachPlayerReceived) {
  const std::u16string path = u"/srv/ark/ArkApi/Plugins/BrackwaterKit/BrackwaterKit.so";
  std::shared_ptr<AsaApi::IMessageSender> sender = utils.GetMessageSender(path);
  EXPECT_EQ(sender, utils.GetMessageSender(path));
  EXPECT_NE(sender, utils.GetMessageSender(u"/other.so"));

  AShooterPlayerController* ada = CreatePlayer("Ada", true);
  AShooterPlayerController* bob = CreatePlayer("Bob", false);
  sender->SendServerMessage(ada, FLinearColor{0.2F, 1.0F, 0.2F, 1.0F}, FString("Reloaded {} — ok"));
  const auto received = PlayerMessages(ada);
  ASSERT_EQ(received.size(), 1U);
  EXPECT_EQ(received[0].pluginPath, "/srv/ark/ArkApi/Plugins/BrackwaterKit/BrackwaterKit.so");
  EXPECT_EQ(received[0].text, "Reloaded {} — ok");
  EXPECT_EQ(received[0].color.R, 0.2F);
  EXPECT_EQ(received[0].color.G, 1.0F);
  EXPECT_EQ(received[0].color.B, 0.2F);
  EXPECT_EQ(received[0].color.A, 1.0F);
  EXPECT_THAT(PlayerMessages(bob), IsEmpty());
  ClearPlayerMessages(ada);
  EXPECT_THAT(PlayerMessages(ada), IsEmpty());
}

TEST_F(ApiUtilsTest, SenderFaultsThrowAndSendNothing) {
  auto sender = utils.GetMessageSender(u"/plugin.so");
  AShooterPlayerController* ada = CreatePlayer("Ada", true);
  MakeMessageSenderThrow(true);
  EXPECT_THROW(sender->SendServerMessage(ada, FLinearColor{}, FString("x")), std::runtime_error);
  MakeMessageSenderThrow(false);
  MakeMessageSenderThrowNonStandard(true);
  EXPECT_THROW(sender->SendServerMessage(ada, FLinearColor{}, FString("x")), NonStandardFailure);
  MakeMessageSenderThrowNonStandard(false);
  EXPECT_THAT(PlayerMessages(ada), IsEmpty());
  int notAPlayer = 0;
  EXPECT_THROW(
      sender->SendServerMessage(reinterpret_cast<AShooterPlayerController*>(&notAPlayer), FLinearColor{}, FString("x")),
      std::invalid_argument);
}

TEST_F(ApiUtilsTest, ServerDirectoryIsSettableWithoutTrailingSeparator) {
  SetServerDirectory("/srv/ark/");
  EXPECT_EQ(AsaApi::Tools::GetCurrentDir(), "/srv/ark");
  SetServerDirectory("/");
  EXPECT_EQ(AsaApi::Tools::GetCurrentDir(), "/");
}

}  // namespace
}  // namespace sim::testing
