// The host's side of RCON connections: the function the plugin resolves as
// "RCONClientConnection.SendMessage(int,int,FString&)", and the connection
// check used by dispatch. The public calls are in sim_host.h.
#pragma once

#include <cstdint>

#include <API/ARK/Ark.h>

namespace sim {

// Records (id, type, body as UTF-8) on the connection, then runs its
// handler. An unknown connection is a plugin bug: printed, then
// std::runtime_error.
void SendRconMessage(RCONClientConnection* self, int id, int type, FString* body);

// Throws std::invalid_argument for a connection the host did not create.
void RequireRconConnection(RCONClientConnection* connection);

void ResetRconConnections();

}  // namespace sim
