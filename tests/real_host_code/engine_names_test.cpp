// The real host started on the simulated engine's names resolves each of
// them as the simulated host does: the same function, the same field of the
// same object, the same bit.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/real_host_code/real_host_server_run.h"

namespace {

using realhost_test::RealHostRun;
using realhost_test::RealHostServerFolder;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

constexpr const char* kHostOnlyString = "served for the real host only: FString.FString(char*)";
constexpr const char* kHostOnlyCompare =
    "served for the real host only: FGenericPlatformStricmp.Strnicmp(wchar_t*,wchar_t*,unsigned__int64)";

TEST(RealHostEngineNamesTest, EveryServedNameResolvesAsInTheSimulatedHost) {
  RealHostServerFolder server;
  const RealHostRun run = server.Run({"names"});

  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_THAT(run.output,
              ElementsAre("started", kHostOnlyString, kHostOnlyCompare, MatchesRegex("names \\d+ agree"), "stopped"));
}

// The check itself: a row served one off is reported, and only that one.
TEST(RealHostEngineNamesTest, ANameServedOneOffIsReported) {
  for (const std::wstring name : {L"UVictoryCore.ClassToStringReference(TSubclassOf<UObject>)",
                                  L"UObjectBase.ClassPrivate", L"APrimalPlayerController.bIsAdmin"}) {
    RealHostServerFolder server;
    const RealHostRun run = server.Run({"names"}, L"--misserve " + name);

    const std::string narrow(name.begin(), name.end());
    EXPECT_EQ(run.exitCode, 0u) << narrow;
    EXPECT_THAT(run.output, ElementsAre("started", kHostOnlyString, kHostOnlyCompare,
                                        StartsWith("names differ: " + narrow + ": real "), "stopped"))
        << narrow;
  }
}

}  // namespace
