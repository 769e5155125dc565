// Stand-in for the engine's Clang platform header, which the host's tree
// lacks: only what the Windows platform header expects from it.
#pragma once

#define PLATFORM_COMPILER_HAS_FOLD_EXPRESSIONS 1
#define PLATFORM_RETURN_ADDRESS() __builtin_return_address(0)
#define PLATFORM_RETURN_ADDRESS_POINTER() __builtin_frame_address(0)
