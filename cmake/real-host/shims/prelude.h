// Forced first into every file the real-host check compiles: what MSVC
// provides before any header and Clang in mingw mode does not.
#pragma once

// Clang's <intrin.h> hands over to mingw's when _MSC_VER is unset and has
// its own MSVC body otherwise, which clashes with mingw's declarations. So it
// comes in once, before _MSC_VER is set, and its MSVC body is then marked as
// seen; the engine headers see an MSVC of the version the host is built with.
#include <intrin.h>
#define __INTRIN_H
#ifndef _MSC_VER
#  define _MSC_VER 1939
#endif

// MSVC's headers leave nullptr_t in the global namespace too; the engine
// headers use it unqualified.
#include <cstddef>
using std::nullptr_t;
