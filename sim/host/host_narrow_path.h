// The narrow text the real host hands out for a path. It builds the server
// directory with the ANSI ("A") Windows calls, so the text is in the
// system's ANSI code page and a character the code page lacks becomes "?".
// Elsewhere a path's bytes are the path. One implementation per platform
// (host_narrow_path_posix.cpp, host_narrow_path_windows.cpp).
#pragma once

#include <string>

namespace sim {

// `utf8Path` as the real host's narrow calls would return it.
std::string HostNarrowPath(const std::string& utf8Path);

}  // namespace sim
