// Shared bits of the overlays.
#pragma once
#include <stdio.h>
#ifndef _CRT_INTERNAL_LOCAL_SCANF_OPTIONS
#  define _CRT_INTERNAL_LOCAL_SCANF_OPTIONS 0
#endif
