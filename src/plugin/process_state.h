// Everything the plugin holds for the life of the process, in one list: what
// each piece is, the one function that reaches it (always Global<Piece>()),
// and what guards it. Each piece is built on first use or constant-initialised,
// lives until the process ends, and is declared with its subsystem; this
// header only gathers them. Plugin_Unload gives the world back but destroys
// none of them, so a later Plugin_Init starts from what is here.
//
// | piece                | reached through              | guarded by                                    |
// |----------------------|------------------------------|-----------------------------------------------|
// | configuration slot   | GlobalConfigSlot()           | its own mutex; AcquireConfig()/PublishConfig() |
// | ownership registry   | GlobalOwnershipRegistry()    | RegistryMutex (REQUIRES)                      |
// | observed state       | GlobalObservedState()        | ObservationMutex (REQUIRES), after Registry   |
// | counters             | GlobalRuntimeCounters()      | none: atomic adds, read without a lock        |
// | registered commands  | GlobalRegisteredCommands()   | none: written only by Plugin_Init and unload  |
// | hook state           | GlobalPluginState()          | none: touched only by Plugin_Init and unload  |
// | logger               | GlobalPluginLogger()         | none: set by Plugin_Init before any hook or   |
// |                      |                              | command exists, never emptied                 |
//
// Lock order: RegistryMutex before ObservationMutex, never the reverse; the
// compiler checks it (support/thread_safety.h). The configuration slot's own
// mutex is never held while either is taken.
#pragma once

#include "commands/command_registration.h"
#include "config/current_config.h"
#include "plugin/plugin_state.h"
#include "runtime/observed_state.h"
#include "runtime/ownership_registry.h"
#include "runtime/runtime_counters.h"
#include "support/plugin_logger.h"
