// The engine function "UVictoryCore.ClassToStringReference(TSubclassOf<UObject>)":
// writes the class's object path into *result ("" for a null class).
#pragma once

#include <API/ARK/Ark.h>

namespace sim {

FString* ClassToStringReference(FString* result, TSubclassOf<UObject>* forClass);

}  // namespace sim
