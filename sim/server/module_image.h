// What a plugin module file holds, read from its bytes without loading it:
// that it is a whole module of the kind this server loads (64-bit x86 ELF
// shared object, or 64-bit x86 PE DLL), every part its headers point to
// lies inside the file (so a file cut short is found before a loader maps
// past its end and the process dies with SIGBUS), and which names it exports.
//
// Usage:
//   const ModuleImage image = InspectModuleImage(bytes, NativeModuleFormat());   // throws when unfit
//   if (image.exports.contains("Plugin_Init")) { ... }
//
// Pure computation over the bytes; thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace simserver {

enum class ModuleFormat { kElf, kPe };

// The kind of module this build's server loads.
ModuleFormat NativeModuleFormat();

// A module file (or an update to one) larger than this is refused before it
// is read: it is read whole, to be checked and copied.
inline constexpr std::uint64_t kMaxModuleFileBytes = 256 * 1024 * 1024;

struct ModuleImage {
  // The names the module exports (ELF: defined global or weak symbols of its
  // dynamic symbol table; PE: its export table's names).
  std::set<std::string, std::less<>> exports;
  // ELF: the bytes from the start of the file to the end of the last part
  // its program headers name, all a loader maps. PE: the whole file.
  std::size_t loadedBytes = 0;
};

// Throws std::invalid_argument with a reason an operator can act on:
// "it is empty", "it is not an ELF shared object" ("... not a DLL"), "it is
// cut short: <what> ends past its <n> bytes", and the like.
ModuleImage InspectModuleImage(std::string_view bytes, ModuleFormat format);

}  // namespace simserver
