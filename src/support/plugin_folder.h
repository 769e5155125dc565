// Where the plugin's own files are: <server directory>/ArkApi/Plugins/BrackwaterKit.
//
// The host reports the server directory (AsaApi::Tools::GetCurrentDir) as
// narrow text. On Windows that text is in the ANSI code page, with "?" for
// every character the code page lacks, so under C:\Servers\中文\ it names no
// folder at all. There the plugin takes the folder from the full (wide) path
// of its own module whenever that module lies in the plugin folder the host
// reports, as the host loads it from there; otherwise (a module loaded from
// elsewhere, as tests do) it decodes the host's text from the code page.
// Elsewhere the host's bytes are the path. One implementation per platform
// (plugin_folder_posix.cpp, plugin_folder_windows.cpp).
//
// Usage:
//   const std::string path = PluginFilePath("config.json");   // UTF-8
#pragma once

#include <string>
#include <string_view>

namespace BrackwaterKit {

// The full path, in UTF-8, of `fileName` in the plugin's folder, written
// with the platform's own separator throughout ("\" on Windows, "/"
// elsewhere). Throws std::bad_alloc only.
std::string PluginFilePath(std::string_view fileName);

}  // namespace BrackwaterKit
