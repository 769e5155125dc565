// The two functions the host knows the plugin by. Exported with unmangled C
// linkage; nothing else of the plugin is exported.
#pragma once

#if defined(_WIN32)
#  define BRACKWATERKIT_EXPORT __declspec(dllexport)
#else
#  define BRACKWATERKIT_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

// Called once when the host loads the plugin: logger, configuration, spawn
// hook, commands, then the world. Never lets an exception out; a start that
// fails leaves no hook installed and no command registered.
BRACKWATERKIT_EXPORT void Plugin_Init();

// Called once when the host unloads the plugin: gives every owned value back,
// publishes a disabled configuration, unregisters the commands, removes the
// hook. Never lets an exception out.
BRACKWATERKIT_EXPORT void Plugin_Unload();
}
