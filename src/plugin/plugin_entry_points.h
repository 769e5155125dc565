// The two functions the host knows the plugin by. Exported with unmangled C
// linkage; nothing else of the plugin is exported.
#pragma once

#if defined(_WIN32)
#  define BRACKWATERKIT_EXPORT __declspec(dllexport)
#else
#  define BRACKWATERKIT_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

// Called once when the host loads the plugin: engine names, logger,
// configuration, spawn hook, commands, then the world. A start that fails
// leaves no hook installed and no command registered, and lets no exception
// out. Only a load of the module while it runs (the host can load it again
// under another letter case) is refused with std::runtime_error, which the
// host reports as a failed load; the running plugin goes on.
BRACKWATERKIT_EXPORT void Plugin_Init();

// Called once when the host unloads the plugin: gives every owned value back,
// publishes a disabled configuration, leaves the commands for the host to
// remove (it does right after), removes the hook. Never lets an exception out.
BRACKWATERKIT_EXPORT void Plugin_Unload();
}
