// The host's own additions to the engine's actor and player controller
// classes; none that the plugin uses.
#pragma once

struct ActorExtensions {};

struct PlayerControllerExtensions {};
