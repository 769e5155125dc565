/*
 * Returns freed heap memory to the system via _heapmin.
 */
#include <malloc.h>

#include "sim/server/rcon_memory_release.h"

namespace simserver {

void ReleaseFreeMemory() {
  ::_heapmin();
}

}  // namespace simserver
