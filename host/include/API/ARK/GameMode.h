// The world, as the engine derives it.
#pragma once

#include "API/ARK/UE.h"

struct UPrimalWorld : UObject {};

struct UWorld : UPrimalWorld {};
