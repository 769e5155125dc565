// Actors as the engine derives them: the creatures (AActor -> APawn ->
// APrimalPawn -> ACharacter -> APrimalCharacter -> APrimalDinoCharacter)
// and the player controllers (AActor -> AController -> APrimalController ->
// APlayerController -> APrimalPlayerController -> ABasePlayerController ->
// AShooterPlayerController). Every actor is a UObject.
#pragma once

#include <string>

#include "API/ARK/ExtensionsDeclaration.h"
#include "API/ARK/UE.h"
#include "API/Fields.h"
#include "API/UE/Containers/UnrealString.h"
#include "API/UE/Math/Color.h"

struct UPrimalActor : UObject {};

struct AActor : UPrimalActor, ActorExtensions {};

struct AController : AActor {};

struct APrimalController : AController {};

struct APlayerController : APrimalController, PlayerControllerExtensions {};

struct APrimalPlayerController : APlayerController {};

struct ABasePlayerController : APrimalPlayerController {};

struct AShooterPlayerController : ABasePlayerController {
  // A server message in the player's chat, as the host's default messaging
  // manager sends one.
  void ClientServerChatDirectMessage(const FString* MessageText, FLinearColor MessageColor, bool bIsBold,
                                     const FString* SenderId) {
    static const std::string name =
        "AShooterPlayerController.ClientServerChatDirectMessage(FString&,FLinearColor,bool,FString&)";
    NativeCall<void, const FString*, FLinearColor, bool, const FString*>(this, name, MessageText, MessageColor, bIsBold,
                                                                         SenderId);
  }
};

struct APawn : AActor {};

struct APrimalPawn : APawn {};

struct ACharacter : APrimalPawn {};

struct APrimalCharacter : ACharacter {};

struct APrimalDinoCharacter : APrimalCharacter {
  static UClass* GetPrivateStaticClass() {
    static const std::string name = "APrimalDinoCharacter.GetPrivateStaticClass()";
    return NativeCall<UClass*>(nullptr, name);
  }

  // Runs through every hook installed on it.
  void BeginPlay() {
    static const std::string name = "APrimalDinoCharacter.BeginPlay()";
    NativeCall<void>(this, name);
  }
};
