// Forced first into every file of the MSVC build. std::string,
// std::vector and std::function cross the boundary between the host and the
// module (GetCurrentDir's result, the log sinks, command callbacks), and
// memory allocated on one side is freed on the other: the module must use
// the host's C++ runtime exactly as the host does, a release build over the
// shared runtime (/MD).
#pragma once

#if defined(_DEBUG)
#  error \
      "BrackwaterKit: a Debug runtime (/MDd or /MTd) changes the layout of std::string, std::vector and std::function, which cross the boundary to the host (a release build with /MD). Build the Release configuration: cmake --build --preset windows-msvc"
#endif
#if defined(_ITERATOR_DEBUG_LEVEL) && _ITERATOR_DEBUG_LEVEL != 0
#  error \
      "BrackwaterKit: _ITERATOR_DEBUG_LEVEL other than 0 changes the layout of std::string, std::vector and std::function, which cross the boundary to the host. Leave it unset in a Release build."
#endif
#if !defined(_DLL)
#  error \
      "BrackwaterKit: the static C runtime (/MT) gives the module a heap of its own, but the host frees what the module allocates and the other way round. Build with the shared runtime, /MD."
#endif
