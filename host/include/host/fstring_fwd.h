// Forward declaration of the engine text type, for headers that only pass it.
#pragma once

struct FString;
