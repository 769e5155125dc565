// The engine's string header includes <fmt/format.h>; the host's own copy of
// {fmt} is the one bundled with its spdlog.
#pragma once
#include <Logger/spdlog/fmt/bundled/format.h>
