// The few operating-system services the tests need, one implementation per
// platform (platform_posix.cpp, platform_windows.cpp), so test files stay
// free of dlopen/LoadLibrary, mkdtemp and environment calls.
//
// Usage:
//   std::filesystem::path dir = testsupport::MakeTempDirectory("config_loader");
//   void* module = testsupport::OpenModule(path);   // throws with the loader's reason
//   auto init = testsupport::ModuleSymbol(module, "Plugin_Init");
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace testsupport {

// A new, empty directory under the system's temporary folder whose name
// starts with `prefix`. Throws std::runtime_error when it cannot be made.
std::filesystem::path MakeTempDirectory(const std::string& prefix);

// Sets the process's time zone from a POSIX-style TZ value ("BWK-05:45" is
// 5 h 45 min east of UTC) for the C library's local time.
void SetTimeZone(const char* tz);

// `when` in the C library's local time.
std::tm LocalTime(std::time_t when);

// The test executable's own file.
std::filesystem::path ThisExecutablePath();

// Loads a shared library now, resolving all its symbols. Throws
// std::runtime_error with the loader's reason on failure. The module stays
// loaded until the process ends.
void* OpenModule(const std::filesystem::path& path);

// The address of an exported function, or null when it is absent.
void* ModuleSymbol(void* module, const char* name);

// The loaded module's file as the loader names it, in UTF-8: the path it was
// opened with here, the full Windows path (Z:\work\...) under Wine.
std::string LoadedModulePath(void* module);

}  // namespace testsupport
