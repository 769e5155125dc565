// The Windows SDK spells this header Psapi.h, as the host's Offsets.cpp
// includes it; Wine ships it as psapi.h, and Linux file names keep case.
#pragma once

#include <psapi.h>
