// A loadable module that uses the fault guard, as the plugin module does. The
// forwarding test opens it, faults under its guard, closes it, and faults
// again outside any guard.
#include "evolution/raw_memory.h"

extern "C" [[gnu::visibility("default")]] bool GuardedReadFails(const void* object) {
  double out = 0.0;
  return !BrackwaterKit::ReadRawDouble(object, 8, &out);
}
