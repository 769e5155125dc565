// How the host's inline code reaches the engine by name.
//
// NativeCall<Ret, Args...>(object, name, args...) calls the engine function
// resolved under `name` as Ret(DWORD64, Args...): the object (the `this` of
// a member function) first, as a 64-bit word. With nullptr for the object it
// calls a static function as Ret(Args...). Args are the types the engine's
// function takes, listed explicitly; the arguments convert to them.
//
// GetNativePointerField<T*>(object, name) is the address of the named field
// of `object`, typed; GetNativeField<T> reads it.
//
// Usage:
//   UClass* cls = NativeCall<UClass*>(nullptr, "APrimalDinoCharacter.GetPrivateStaticClass()");
//   int& size = *GetNativePointerField<int*>(cls, "UStruct.PropertiesSize");
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "API/Base.h"

template <typename RT, typename... ArgsTypes, typename... Args>
RT NativeCall(const void* _this, const std::string& func_name, Args&&... args) {
  return reinterpret_cast<RT (*)(DWORD64, ArgsTypes...)>(GetAddress(func_name))(reinterpret_cast<DWORD64>(_this),
                                                                                std::forward<Args>(args)...);
}

template <typename RT, typename... ArgsTypes, typename... Args>
RT NativeCall(void* _this, const std::string& func_name, Args&&... args) {
  return reinterpret_cast<RT (*)(DWORD64, ArgsTypes...)>(GetAddress(func_name))(reinterpret_cast<DWORD64>(_this),
                                                                                std::forward<Args>(args)...);
}

template <typename RT, typename... ArgsTypes, typename... Args>
RT NativeCall(std::nullptr_t, const std::string& funcName, Args&&... args) {
  return reinterpret_cast<RT (*)(ArgsTypes...)>(GetAddress(funcName))(std::forward<Args>(args)...);
}

template <typename RT>
RT GetNativeField(const void* _this, const std::string& field_name) {
  return *reinterpret_cast<RT*>(GetAddress(_this, field_name));
}

template <typename RT>
RT GetNativePointerField(const void* _this, const std::string& field_name) {
  return reinterpret_cast<RT>(GetAddress(_this, field_name));
}
