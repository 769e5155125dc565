// The engine's minimal Windows API declares its own copies of Windows
// functions when it sees Clang, for builds that keep <windows.h> out; the
// host's API/Base.h includes <windows.h> first, so under clang-cl both sets
// are visible and calls are ambiguous. MSVC takes the other branch: show
// Clang that one.
#pragma once
#pragma push_macro("__clang__")
#undef __clang__
#include_next <Microsoft/MinimalWindowsApi.h>
#pragma pop_macro("__clang__")
