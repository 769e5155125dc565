// The host's console sink: standard output, in colour where it is a
// terminal or console, plain text where it is a pipe or a file (the colour
// console sink of the Windows host writes to a console only).
#pragma once

#include <Logger/spdlog/common.h>

namespace sim {

spdlog::sink_ptr MakeConsoleLogSink();

}  // namespace sim
