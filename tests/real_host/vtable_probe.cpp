// Calls through every host interface a plugin holds, so that compiling this
// file lays out their virtual tables (check_host_vtables.sh dumps and
// compares them): once against the real host's headers, once against ours.
#include <API/ARK/Ark.h>
#include <IApiUtils.h>
#include <ICommands.h>
#include <IHooks.h>

bool CallThroughEveryInterface(AsaApi::IApiUtils& utils, AsaApi::ICommands& commands, AsaApi::IHooks& hooks,
                               MessagingManager& messaging) {
  return utils.GetWorld() != nullptr && commands.RemoveChatCommand(FString()) && hooks.DisableHook("", nullptr) &&
         messaging.MeetsRequirementsToWork().has_value();
}
