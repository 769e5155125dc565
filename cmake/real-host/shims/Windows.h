// The host includes <Windows.h>; mingw ships it as <windows.h>.
#pragma once
#include <windows.h>
