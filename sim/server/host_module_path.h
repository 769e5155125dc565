// The path the host's plugin manager loads a plugin's module from, built as
// it builds it: the server directory's narrow text (AsaApi::Tools::
// GetCurrentDir, in the ANSI code page on Windows) joined with
// "/ArkApi/Plugins/<Name>/<Name><extension>", then widened for the loader
// one char at a time. A char is signed, so every byte from 0x80 up becomes
// U+FF80..U+FFFF: under a folder with any character outside ASCII the module
// is not found, even one the code page holds.
#pragma once

#include <filesystem>
#include <string>

namespace simserver {

struct HostModulePath {
  // Where the host looks whether the module exists (its narrow path).
  std::filesystem::path checked;
  // Where the loader is asked for it (the widened path).
  std::filesystem::path loaded;
  // The folder the host adds to the loader's search (widened as well).
  std::filesystem::path folder;
};

HostModulePath HostModulePathOf(const std::string& name, std::string_view extension);

// `narrow` widened as the host widens it.
std::u16string WidenByteWise(const std::string& narrow);

}  // namespace simserver
