#include "commands/command_handlers.h"

#include <cstdint>
#include <exception>

#include <API/ARK/Ark.h>
#include "commands/reload_command.h"
#include "commands/status_report.h"
#include "config/current_config.h"
#include "evolution/raw_memory.h"
#include "support/engine_names.h"
#include "support/plugin_logger.h"

namespace BrackwaterKit {
namespace {

const FLinearColor kSuccessColor(0.2F, 1.0F, 0.2F, 1.0F);
const FLinearColor kFailureColor(1.0F, 0.2F, 0.2F, 1.0F);

bool CallerAllowed(const Config& config, AShooterPlayerController* player) {
  if (!config.Commands.RequireAdmin) {
    return true;
  }
  std::uint32_t admin = 0;
  return player != nullptr && ReadRawBitField(GetBitField(player, EngineNames::kIsAdmin), &admin) && admin != 0;
}

void SendRconResponse(RCONClientConnection* connection, const RCONPacket& request, const std::string& reply) {
  FString body = FString::FromStringUTF8(reply);
  connection->SendMessageW(request.Id, 0, &body);
}

}  // namespace

std::string ExecuteCommand(CommandAction action) {
  if (action == CommandAction::Status) {
    return BuildStatusText();
  }
  return RunReload();
}

void HandlePlayerCommand(CommandAction action, AShooterPlayerController* player) noexcept {
  try {
    // The admin rule follows the configuration in force at this command.
    const ConfigSnapshot snapshot = AcquireConfig();
    try {
      if (!CallerAllowed(*snapshot, player)) {
        SendPlayerReply(player, "You must be a server admin to use this command", ReplyOutcome::kFailure);
        return;
      }
      SendPlayerReply(player, ExecuteCommand(action), ReplyOutcome::kSuccess);
    } catch (const std::exception& error) {
      LogQuietly(spdlog::level::err, "Admin command failed: {}", error.what());
      SendPlayerReply(player, error.what(), ReplyOutcome::kFailure);
    } catch (...) {
      SendPlayerReply(player, "BrackwaterKit command failed with an unknown error", ReplyOutcome::kFailure);
    }
  } catch (...) {
    // Only text allocation can end up here; nothing may reach the host.
  }
}

void HandleRconCommand(CommandAction action, RCONClientConnection* connection, RCONPacket* packet) noexcept {
  if (connection == nullptr || packet == nullptr) {
    return;
  }
  try {
    std::string reply;
    try {
      reply = ExecuteCommand(action);
    } catch (const std::exception& error) {
      LogQuietly(spdlog::level::err, "RCON command failed: {}", error.what());
      reply = error.what();
    } catch (...) {
      reply = "BrackwaterKit RCON command failed with an unknown error";
    }
    SendRconResponse(connection, *packet, reply);
  } catch (...) {
    // A response that cannot be sent is dropped silently.
  }
}

void SendPlayerReply(AShooterPlayerController* player, const std::string& text, ReplyOutcome outcome) noexcept {
  if (player == nullptr) {
    return;
  }
  try {
    const FLinearColor color = outcome == ReplyOutcome::kSuccess ? kSuccessColor : kFailureColor;
    const FString message = FString::FromStringUTF8(text);
    // The host hands a plugin with no sender of its own its default one; it
    // erases that one itself when the DefaultMessaging it was told to use
    // (the AsaApiUtils mod) is missing, and then has none to give. The reply
    // then goes as the default sender would send it.
    const std::shared_ptr<MessagingManager> sender = AsaApi::GetApiUtils().GetMessagingManager();
    if (sender == nullptr) {
      const FString serverSender("Server");
      player->ClientServerChatDirectMessage(&message, color, false, &serverSender);
      return;
    }
    // Server messages are format patterns: the reply goes in as the argument
    // of "{}" so its braces reach the player as they are.
    sender->SendServerMessage(player, color, L"{}", *message);
  } catch (const std::exception& error) {
    LogQuietly(spdlog::level::err, "Could not send BrackwaterKit player response: {}", error.what());
  } catch (...) {
  }
}

}  // namespace BrackwaterKit
