#include "sim/server/stale_module_copies.h"

namespace simserver {

// The Windows server always loaded modules in place.
void RemoveStaleModuleCopies() {}

}  // namespace simserver
