// The engine's minimal Windows API declares its own copies of Windows
// functions when it sees Clang, and they clash with mingw's <windows.h>
// (ambiguous calls). MSVC takes the other branch: show it that one.
#pragma once
#pragma push_macro("__clang__")
#undef __clang__
#include_next <Microsoft/MinimalWindowsApi.h>
#pragma pop_macro("__clang__")
