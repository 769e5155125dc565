// Everything the plugin holds for the life of the process, in one list: what
// each piece is, the one function that reaches it, and what guards it. Each
// piece is built on first use or constant-initialised, lives until the process
// ends, and is declared with its subsystem; this header only gathers the ones
// the lifecycle works with. Plugin_Unload gives the world back but destroys
// none of them; the host then frees the module, so every load starts afresh,
// and only a Plugin_Init in the same load would start from what is here.
//
// | piece                | reached through              | guarded by                                    |
// |----------------------|------------------------------|-----------------------------------------------|
// | configuration slot   | GlobalConfigSlot()           | its own mutex; AcquireConfig()/PublishConfig() |
// | ownership registry   | GlobalOwnershipRegistry()    | RegistryMutex (REQUIRES)                      |
// | observed state       | GlobalObservedState()        | ObservationMutex (REQUIRES), after Registry   |
// | counters             | GlobalRuntimeCounters()      | none: atomic adds, read without a lock        |
// | registered commands  | GlobalRegisteredCommands()   | none: written only by Plugin_Init and unload  |
// | spawn hook state     | GlobalSpawnHookState()       | none: touched only by Plugin_Init and unload  |
// | logger               | GlobalPluginLogger()         | none: set by Plugin_Init before any hook or   |
// |                      |                              | command exists, never emptied                 |
// | resolved engine      | a function-local static at   | none: resolved once on first use, read-only   |
// | functions            | each caller (weak get/assign,| after; the host keeps the addresses for the   |
// |                      | name, property lookup)       | life of the process                           |
// | fault guard handler  | GuardedLoad64/GuardedStore64 | Linux: installed once on first use (a         |
// |                      | (evolution/fault_guard.h)    | function-local static); the handlers it       |
// |                      |                              | replaced are published through an atomic.     |
// |                      |                              | Windows: none, nothing is kept                |
// | instance value access| CurrentInstanceValueAccess() | none: always the guarded accessors in         |
// |                      |                              | production; a test swaps it only while no     |
// |                      |                              | apply runs                                    |
// | registry update fault| SetOwnership (reads it)      | an atomic; null in production                 |
// | registry growth      | AllocateRegistryMemory       | an atomic; false in production                |
// | refusal              | (reads it)                   |                                               |
// | config publish       | PublishConfig (reads it)     | an atomic; null in production                 |
// | watcher              |                              |                                               |
//
// The last four are test seams: only tests set them, each through the
// <unit>_testing.h beside the unit that reads it (runtime/
// instance_value_access_testing.h, runtime/ownership_registry_testing.h,
// runtime/registry_allocator_testing.h, config/current_config_testing.h),
// which no plugin header includes.
//
// Lock order: RegistryMutex before ObservationMutex, never the reverse; the
// compiler checks it (support/thread_safety.h). The configuration slot's own
// mutex comes last: it is taken under RegistryMutex (a reload or unload
// putting its configuration in force, a spawn's apply reading it) and never
// held while either of the others is taken.
#pragma once

#include "commands/command_registration.h"
#include "config/current_config.h"
#include "plugin/spawn_hook_state.h"
#include "runtime/observed_state.h"
#include "runtime/ownership_registry.h"
#include "runtime/runtime_counters.h"
#include "support/plugin_logger.h"
