// Engine enumerations the host's declarations use.
#pragma once

// A reflected property's flags, 64 bits wide.
enum class EPropertyFlags : unsigned long long {};
