// The whole host surface in one include.
#pragma once

#include "address.h"
#include "api_utils.h"
#include "commands.h"
#include "engine_names.h"
#include "engine_types.h"
#include "fstring.h"
#include "hooks.h"
#include "logging.h"
#include "memory.h"
#include "rcon_packet.h"
#include "tarray.h"
#include "tools.h"
