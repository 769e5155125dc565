// The host's log sinks. Plugins build their own loggers over these shared
// sinks so that every line, the host's and the plugins', lands in the same
// places in the order it was written.
#pragma once

#include <vector>

#include <spdlog/spdlog.h>

#include "API/Base.h"

ARK_API std::vector<spdlog::sink_ptr>& APIENTRY GetLogSinks();
