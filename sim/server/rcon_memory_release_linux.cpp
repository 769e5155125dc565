/*
 * Returns freed heap memory to the system via glibc's malloc_trim.
 */
#include <malloc.h>

#include "sim/server/rcon_memory_release.h"

namespace simserver {

void ReleaseFreeMemory() {
  ::malloc_trim(0);
}

}  // namespace simserver
