// The host's log sinks. Plugins build their own loggers over these shared
// sinks so that every line, the host's and the plugins', lands in the same
// places in the order it was written.
#pragma once

#include <memory>
#include <vector>

#include <spdlog/sinks/sink.h>

#include "api_export.h"

ASAAPI_API const std::vector<std::shared_ptr<spdlog::sinks::sink>>& GetLogSinks();
