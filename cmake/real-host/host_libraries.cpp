// Compiled into the module built on the real host's headers: the logging
// library, its {fmt} and nlohmann/json that it reaches are the copies the
// host bundles, whose versions the host's own code and sinks are built
// with, not another copy an include folder happened to offer first.
#include <string_view>

#include <Logger/Logger.h>
#include <nlohmann/json.hpp>

static_assert(std::string_view(SPDLOG_VERSION) == "0.16.2", "spdlog must be the host's bundled 0.16.2 (Logger/spdlog)");
static_assert(FMT_VERSION == 40100, "{fmt} must be the one bundled with the host's spdlog, 4.1.0");
static_assert(NLOHMANN_JSON_VERSION_MAJOR == 3 && NLOHMANN_JSON_VERSION_MINOR == 10 && NLOHMANN_JSON_VERSION_PATCH == 2,
              "nlohmann/json must be the host's bundled json.hpp, 3.10.2");
