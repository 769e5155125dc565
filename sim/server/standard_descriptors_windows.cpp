// Windows: sockets, events and the console are handles, never numbered with
// the C runtime's descriptors 0 to 2, so a missing one cannot be taken over.
#include "sim/server/standard_descriptors.h"

namespace simserver {

void OpenMissingStandardDescriptors() {}

}  // namespace simserver
