// The real host started on the simulated engine's names resolves each of
// them as the simulated host does: the same function, the same field of the
// same object, the same bit. The game's functions the host hooks are served
// beside them.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/real_host_code/real_host_server_run.h"

namespace {

using realhost_test::RealHostRun;
using realhost_test::RealHostServerFolder;
using ::testing::ElementsAreArray;
using ::testing::Eq;
using ::testing::Matcher;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// The engine functions the real host's own code calls or hooks that the
// simulated host does not serve, as the server lists them.
const std::vector<std::string> kServedForTheRealHostOnly = {
    "served for the real host only: FString.FString(char*)",
    "served for the real host only: FGenericPlatformStricmp.Strnicmp(wchar_t*,wchar_t*,unsigned__int64)",
    "served for the real host only: UEngine.Init(IEngineLoop*)",
    "served for the real host only: UWorld.Tick(ELevelTick,float)",
    "served for the real host only: AShooterGameMode.InitGame(FString&,FString&,FString&)",
    "served for the real host only: "
    "AShooterPlayerController.ServerSendChatMessage_Implementation(FString&,EChatSendMode::Type,int)",
    "served for the real host only: AShooterPlayerController.ConsoleCommand(FString&,bool)",
    "served for the real host only: RCONClientConnection.ProcessRCONPacket(RCONPacket&,UWorld*)",
    "served for the real host only: AGameState.DefaultTimer()",
    "served for the real host only: AShooterGameMode.BeginPlay()",
    "served for the real host only: URCONServer.Init(FString,int,UShooterCheatManager*)",
    "served for the real host only: AShooterPlayerController.OnPossess(APawn*)",
    "served for the real host only: AShooterGameMode.Logout(AController*)",
    "served for the real host only: UShooterCheatManager.Broadcast(FString&)",
    "served for the real host only: "
    "AShooterGameMode.HandleNewPlayer_Implementation(AShooterPlayerController*,UPrimalPlayerData*,AShooterCharacter*,"
    "bool)",
};

// The server's answer to "names": start, the functions only the real host
// uses, then `verdict`.
std::vector<Matcher<const std::string&>> NamesOutput(Matcher<const std::string&> verdict) {
  std::vector<Matcher<const std::string&>> expected{Eq("game ran: EngineInit"), Eq("started")};
  for (const std::string& line : kServedForTheRealHostOnly) {
    expected.push_back(Eq(line));
  }
  expected.push_back(verdict);
  expected.push_back(Eq("stopped"));
  return expected;
}

TEST(RealHostEngineNamesTest, EveryServedNameResolvesAsInTheSimulatedHost) {
  RealHostServerFolder server;
  const RealHostRun run = server.Run({"names"});

  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_THAT(run.output, ElementsAreArray(NamesOutput(MatchesRegex("names \\d+ agree"))));
}

// The check itself: a row served one off is reported, and only that one.
TEST(RealHostEngineNamesTest, ANameServedOneOffIsReported) {
  for (const std::wstring name : {L"UVictoryCore.ClassToStringReference(TSubclassOf<UObject>)",
                                  L"UObjectBase.ClassPrivate", L"APrimalPlayerController.bIsAdmin"}) {
    RealHostServerFolder server;
    const RealHostRun run = server.Run({"names"}, L"--misserve " + name);

    const std::string narrow(name.begin(), name.end());
    EXPECT_EQ(run.exitCode, 0u) << narrow;
    EXPECT_THAT(run.output, ElementsAreArray(NamesOutput(StartsWith("names differ: " + narrow + ": real ")))) << narrow;
  }
}

}  // namespace
