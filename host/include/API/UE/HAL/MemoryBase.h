// The engine allocator's alignment request that means "the allocator's own
// choice".
#pragma once

enum {
  DEFAULT_ALIGNMENT = 0,
};
