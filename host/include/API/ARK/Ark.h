// The whole host surface a plugin includes.
#pragma once

#include "API/ARK/Other.h"
#include "API/ARK/UE.h"
#include "API/Base.h"
#include "API/UE/Containers/Array.h"
#include "API/UE/Containers/UnrealString.h"
#include "API/UE/HAL/UnrealMemory.h"
#include "API/UE/Math/Color.h"
#include "API/UE/UObject/NameTypes.h"
#include "IApiUtils.h"
#include "ICommands.h"
#include "IHooks.h"
#include "Logger/Logger.h"
#include "Tools.h"
