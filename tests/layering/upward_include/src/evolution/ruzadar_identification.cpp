#include <API/ARK/Ark.h>
#include <sim/host/sim_host.h>
#include "API/ARK/Ark.h"
#include "support/engine_names.h"
