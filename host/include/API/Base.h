// The host's base vocabulary: Windows integer and pointer types, the export
// marker of host functions, forward declarations of the engine's types
// (API/ARK/UE.h, Actor.h, GameMode.h and Other.h declare them), and name
// resolution.
//
// Name resolution takes the engine's own spelling of a function or field.
// A name the host does not know ends the server process on the real host;
// the simulated host throws std::runtime_error instead.
#pragma once

#include <cstdint>
#include <string>

#if defined(_WIN32)
#  ifndef WIN32_LEAN_AND_MEAN
#    define WIN32_LEAN_AND_MEAN
#  endif
#  include <windows.h>
#else
using DWORD = std::uint32_t;
using DWORD64 = std::uint64_t;
using ULONGLONG = unsigned long long;
using LPVOID = void*;
#  define APIENTRY
#endif

// Inline even where the compiler would rather call: a member of an exported
// class that is only inline may otherwise run the host's own copy of it.
#if defined(_MSC_VER)
#  define FORCEINLINE __forceinline
#else
#  define FORCEINLINE inline __attribute__((always_inline))
#endif

#if defined(_WIN32)
#  if defined(ARK_EXPORTS)
#    define ARK_API __declspec(dllexport)
#  else
#    define ARK_API __declspec(dllimport)
#  endif
#else
#  define ARK_API __attribute__((visibility("default")))
#endif

struct AActor;
struct APlayerController;
struct APrimalDinoCharacter;
struct AShooterGameMode;
struct AShooterPlayerController;
struct FProperty;
struct RCONClientConnection;
struct RCONPacket;
struct UClass;
struct UField;
struct UGameplayStatics;
struct UObject;
struct UShooterCheatManager;
struct UStruct;
struct UWorld;

// Where a bit field lives: `offset` is the absolute address of the 32-bit
// word holding it, its value `num_bits` wide starting at `bit_position`.
struct BitField {
  DWORD64 offset;
  DWORD bit_position;
  ULONGLONG num_bits;
  ULONGLONG length;
};

// The named field's address: `base` plus the field's offset. `base` is not
// dereferenced.
ARK_API DWORD64 GetAddress(const void* base, const std::string& name);
// The named engine function's address.
ARK_API LPVOID GetAddress(const std::string& name);

// Where the named bit field of the object at `base` lives.
ARK_API BitField GetBitField(const void* base, const std::string& name);
ARK_API BitField GetBitField(LPVOID base, const std::string& name);
