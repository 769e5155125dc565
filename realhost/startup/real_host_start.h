// The start-up of the real host's code in a test process, in place of the
// host's DllMain and cache start-up (which downloads the game's offsets),
// and the few entries a test process uses to play the game's part: the
// engine calls that, in the game, reach the host through its hooks.
//
// A C interface: the caller is built on host/include, the host on its own
// headers, and only plain values cross. The start reports what the host's
// code threw as text; an exception out of the other entries ends the
// process, as one out of the host's hooks would end the game.
//
// Usage (the host's Offsets take the engine's names once per process; the
// host has no reset):
//   RealHostStart(names, count, error, sizeof error);  // the log, the API object, Offsets
//   RealHostInitHooks();  // then the game calls UEngine::Init: plugins load
//   RealHostRconCommand(connection, 7, L"plugins.unload BrackwaterKit");
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef REAL_HOST_START_EXPORTS
#  define REAL_HOST_START_API __declspec(dllexport)
#else
#  define REAL_HOST_START_API __declspec(dllimport)
#endif

extern "C" {

enum RealHostNameKind : std::int32_t {
  kRealHostFunction = 0,  // `offset`: the function's address minus the game executable's base
  kRealHostField = 1,     // `offset`: from the object's start
  kRealHostBitField = 2,  // `offset` of its word, and the bit's place in it
};

struct RealHostEngineName {
  const char* name;
  RealHostNameKind kind;
  std::int64_t offset;
  std::uint32_t bitPosition;
  std::uint64_t bitCount;
  std::uint64_t length;
};

// Starts the host's log, makes its API object and hands its Offsets the
// engine's names. Once per process. False, with `error` filled, when the
// host's code threw.
REAL_HOST_START_API bool RealHostStart(const RealHostEngineName* names, std::size_t count, char* error,
                                       std::size_t errorSize);

// The host's hooks on the game's functions (its InitHooks), installed with
// Detours on the addresses Offsets was given. Its hook on UEngine::Init then
// loads every plugin under ArkApi/Plugins and registers the host's commands
// when the game's start calls that function.
REAL_HOST_START_API void RealHostInitHooks();

// An RCON command line from an authenticated client, as the host's hook on
// the engine's packet handler passes it to the host's RCON table. True when
// a command took it.
REAL_HOST_START_API bool RealHostRconCommand(void* connection, std::int32_t requestId, const wchar_t* line);

// Whether the host's plugin manager lists a plugin of this name.
REAL_HOST_START_API bool RealHostIsPluginLoaded(const char* name);

}  // extern "C"
