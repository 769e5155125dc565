// Descriptors 0, 1 and 2 open before the server opens anything of its own.
// A server started with one of them closed would otherwise get it back for
// its first descriptor (the event loop's, say): console input would then
// read the loop's bytes as commands, and printing would write into it.
//
// Usage (first thing in main):
//   simserver::OpenMissingStandardDescriptors();
#pragma once

namespace simserver {

// Opens the null device on each of the three that is closed.
void OpenMissingStandardDescriptors();

}  // namespace simserver
