#include "runtime/world_reapply.h"
