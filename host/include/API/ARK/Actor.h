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

struct UPrimalActor : UObject {};

struct AActor : UPrimalActor, ActorExtensions {};

struct AController : AActor {};

struct APrimalController : AController {};

struct APlayerController : APrimalController, PlayerControllerExtensions {};

struct APrimalPlayerController : APlayerController {};

struct ABasePlayerController : APrimalPlayerController {};

struct AShooterPlayerController : ABasePlayerController {};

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
