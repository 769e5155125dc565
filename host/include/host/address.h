// Name resolution: how the plugin finds engine functions and fields.
//
// Both lookups take the engine's own spelling of the name (engine_names.h)
// and never return null: a name the host does not know is a loud failure
// (std::runtime_error), because a silent null would be called or written.
#pragma once

#include <string_view>

#include "api_export.h"

// Returns the address of the engine function with this name. How the
// function is called is fixed per name in engine_names.h.
ASAAPI_API void* GetAddress(std::string_view functionName);

// Returns the address of the named field inside `object` (object plus the
// field's offset). `object` is not dereferenced.
ASAAPI_API void* GetAddress(const void* object, std::string_view fieldName);

// Returns the named one-bit field of `object`. `object` must not be null.
ASAAPI_API bool GetBitField(const void* object, std::string_view fieldName);

// The named engine function as a typed pointer; `Function` must be the
// calling shape engine_names.h gives for that name.
template <typename Function>
Function GetFunction(std::string_view functionName) {
  return reinterpret_cast<Function>(GetAddress(functionName));
}

// The named field of `object`, typed as engine_names.h says it holds.
template <typename T>
T& GetField(const void* object, std::string_view fieldName) {
  return *static_cast<T*>(GetAddress(object, fieldName));
}
