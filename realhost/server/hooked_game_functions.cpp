#include "realhost/server/hooked_game_functions.h"

#include <cstdint>
#include <mutex>

#include <windows.h>

#include <API/ARK/Ark.h>

// Game classes the host's hooks take that no code here looks into.
struct AGameState;
struct URCONServer;
struct UPrimalPlayerData;
struct AShooterCharacter;

namespace realhost {
namespace {

std::mutex ranMutex;
std::vector<std::string> ran;

void Ran(const char* name) {
  const std::lock_guard<std::mutex> lock(ranMutex);
  ran.emplace_back(name);
}

// The argument lists are the host's hooks' (Ark/HooksImpl.cpp): what the
// hook takes, the game's function takes. Each records its own C++ name,
// which also keeps every body unlike the others.
__declspec(noinline) void EngineInit(DWORD64, DWORD64) {
  Ran(__func__);
}
__declspec(noinline) void WorldTick(DWORD64, DWORD64, float) {
  Ran(__func__);
}
__declspec(noinline) void InitGame(AShooterGameMode*, FString*, FString*, FString*) {
  Ran(__func__);
}
__declspec(noinline) void ServerSendChatMessage(AShooterPlayerController*, FString*, int, int) {
  Ran(__func__);
}
__declspec(noinline) FString* ConsoleCommand(AShooterPlayerController*, FString* result, FString*, bool) {
  Ran(__func__);
  return result;
}
__declspec(noinline) void ProcessRconPacket(RCONClientConnection*, RCONPacket*, UWorld*) {
  Ran(__func__);
}
__declspec(noinline) void DefaultTimer(AGameState*) {
  Ran(__func__);
}
__declspec(noinline) void GameModeBeginPlay(AShooterGameMode*) {
  Ran(__func__);
}
__declspec(noinline) bool RconServerInit(URCONServer*, FString*, unsigned int, UShooterCheatManager*) {
  Ran(__func__);
  return true;
}
__declspec(noinline) void OnPossess(AShooterPlayerController*, APawn*) {
  Ran(__func__);
}
__declspec(noinline) void Logout(AShooterGameMode*, AController*) {
  Ran(__func__);
}
__declspec(noinline) void Broadcast(UShooterCheatManager*, FString*) {
  Ran(__func__);
}
__declspec(noinline) bool HandleNewPlayer(AShooterGameMode*, AShooterPlayerController*, UPrimalPlayerData*,
                                          AShooterCharacter*, bool) {
  Ran(__func__);
  return true;
}

template <typename Function>
const void* Entry(Function* function) {
  return reinterpret_cast<const void*>(function);
}

const HookedGameFunction kHookedGameFunctions[] = {
    {"UEngine.Init(IEngineLoop*)", Entry(&EngineInit)},
    {"UWorld.Tick(ELevelTick,float)", Entry(&WorldTick)},
    {"AShooterGameMode.InitGame(FString&,FString&,FString&)", Entry(&InitGame)},
    {"AShooterPlayerController.ServerSendChatMessage_Implementation(FString&,EChatSendMode::Type,int)",
     Entry(&ServerSendChatMessage)},
    {"AShooterPlayerController.ConsoleCommand(FString&,bool)", Entry(&ConsoleCommand)},
    {"RCONClientConnection.ProcessRCONPacket(RCONPacket&,UWorld*)", Entry(&ProcessRconPacket)},
    {"AGameState.DefaultTimer()", Entry(&DefaultTimer)},
    {"AShooterGameMode.BeginPlay()", Entry(&GameModeBeginPlay)},
    {"URCONServer.Init(FString,int,UShooterCheatManager*)", Entry(&RconServerInit)},
    {"AShooterPlayerController.OnPossess(APawn*)", Entry(&OnPossess)},
    {"AShooterGameMode.Logout(AController*)", Entry(&Logout)},
    {"UShooterCheatManager.Broadcast(FString&)", Entry(&Broadcast)},
    {"AShooterGameMode.HandleNewPlayer_Implementation(AShooterPlayerController*,UPrimalPlayerData*,"
     "AShooterCharacter*,bool)",
     Entry(&HandleNewPlayer)},
};

}  // namespace

std::span<const HookedGameFunction> HookedGameFunctions() {
  return kHookedGameFunctions;
}

void StartEngine() {
  EngineInit(0, 0);
}

std::vector<std::string> GameFunctionsRun() {
  const std::lock_guard<std::mutex> lock(ranMutex);
  return ran;
}

}  // namespace realhost
