// The host's utilities; see Ark/ArkApiUtils.h.
#pragma once

#include "Ark/ArkApiUtils.h"
