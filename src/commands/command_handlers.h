// What runs when a registered command is invoked: the admin rule for chat
// and console, one ExecuteCommand, and the reply: a coloured server message
// to the issuing player, or a response packet on the RCON connection. Every
// failure of a command becomes its reply; nothing reaches the host.
#pragma once

#include <string>

#include <API/ARK/Ark.h>
#include "commands/command_action.h"

namespace BrackwaterKit {

// Runs the status command for CommandAction::Status and the reload for any
// other value; returns the reply text. Throws with a message meant for the
// administrator when the command fails.
std::string ExecuteCommand(CommandAction action);

// Chat and console. `player` may be null (a console with no controller): the
// command may still run when no admin is required, and the reply is dropped.
void HandlePlayerCommand(CommandAction action, AShooterPlayerController* player) noexcept;

// RCON: no admin rule. Answers with the request's packet id and type 0.
void HandleRconCommand(CommandAction action, RCONClientConnection* connection, RCONPacket* packet) noexcept;

// What a reply to a player reports, shown by its colour.
enum class ReplyOutcome {
  kSuccess,  // green
  kFailure,  // red
};

// Sends `text` to `player` as a server message in the colour of `outcome`;
// the text is never treated as a format pattern.
void SendPlayerReply(AShooterPlayerController* player, const std::string& text, ReplyOutcome outcome) noexcept;

}  // namespace BrackwaterKit
