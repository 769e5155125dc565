// The host's log sinks. Plugins build their own loggers over these shared
// sinks so that every line, the host's and the plugins', lands in the same
// places in the order it was written. spdlog is the host's own bundled one
// (0.16.2): a logger formats each line with its own pattern before any sink
// sees it, so a plugin's pattern never reaches the host's sinks.
#pragma once

#include <vector>

#include "API/Base.h"
#include "Logger/spdlog/spdlog.h"

ARK_API std::vector<spdlog::sink_ptr>& APIENTRY GetLogSinks();
