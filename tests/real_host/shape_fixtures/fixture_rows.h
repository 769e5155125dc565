// What every fixture of check_native_shapes.sh is made of: the real host's
// types, the engine's names and the simulated host's own kinds of row
// (sim/host/served_rows.h), so that a fixture differs from a correct table
// only in the mistake it seeds.
#pragma once

#include <cstddef>
#include <tuple>

#include <API/ARK/Ark.h>
#include "sim/engine/engine_names.h"
#include "sim/host/served_rows.h"
