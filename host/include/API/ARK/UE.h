// The engine's object model as the host declares it: weak object
// references, class handles, and the reflection chain UObjectBase ->
// UObjectBaseUtility -> UObject -> UField -> UStruct -> UClass, with FProperty
// beside it. The types hold no data of their own: every field is reached by
// its engine name (API/Fields.h), every function through the engine function
// of that name, so an object of any of them is the engine's memory.
#pragma once

#include <string>

#include "API/Base.h"
#include "API/Enums.h"
#include "API/Fields.h"
#include "API/UE/UObject/NameTypes.h"

// A reference to an object that does not keep it alive.
struct FWeakObjectPtr {
  int ObjectIndex;
  int ObjectSerialNumber;

  // Points the reference at `object` (null: at nothing).
  void operator=(UObject const* object) {
    static const std::string name = "FWeakObjectPtr.operator=(UObject*)";
    return NativeCall<void, UObject const*>(this, name, object);
  }
  // The object, or null once it is gone; an object being destroyed counts
  // as gone unless `bEvenIfPendingKill`.
  UObject* Get(bool bEvenIfPendingKill = false) {
    static const std::string name = "FWeakObjectPtr.Get(bool)";
    return NativeCall<UObject*, bool>(this, name, bEvenIfPendingKill);
  }
};

// A class handle of the given base, as engine functions take it: by
// pointer, wherever the engine's own signature takes it by value.
template <typename T>
struct TSubclassOf {
  TSubclassOf() : uClass(nullptr) {}
  TSubclassOf(UClass* uClass) : uClass(uClass) {}  // NOLINT: converts like the engine's

  UClass* uClass;
};

struct UObjectBase {
  // The object's own most-derived class.
  UClass*& ClassPrivateField() {
    static const std::string name = "UObjectBase.ClassPrivate";
    return *GetNativePointerField<UClass**>(this, name);
  }
};

struct UObjectBaseUtility : UObjectBase {};

struct UObject : UObjectBaseUtility {};

struct UField : UObject {};

struct UStruct : UField {
  // The size of an instance in bytes.
  int& PropertiesSizeField() {
    static const std::string name = "UStruct.PropertiesSize";
    return *GetNativePointerField<int*>(this, name);
  }

  // The reflected property of that name, this struct's or a parent's; null
  // when there is none.
  FProperty* FindPropertyByName(FName InName) {
    static const std::string name = "UStruct.FindPropertyByName(FName)";
    return NativeCall<FProperty*, FName>(this, name, InName);
  }
};

struct UClass : UStruct {
  UObject*& ClassDefaultObjectField() {
    static const std::string name = "UClass.ClassDefaultObject";
    return *GetNativePointerField<UObject**>(this, name);
  }
};

struct FField {};

struct FProperty : FField {
  int& ArrayDimField() {
    static const std::string name = "FProperty.ArrayDim";
    return *GetNativePointerField<int*>(this, name);
  }
  int& ElementSizeField() {
    static const std::string name = "FProperty.ElementSize";
    return *GetNativePointerField<int*>(this, name);
  }
  EPropertyFlags& PropertyFlagsField() {
    static const std::string name = "FProperty.PropertyFlags";
    return *GetNativePointerField<EPropertyFlags*>(this, name);
  }
  // Where the value lives in an instance, in bytes from its start.
  int& Offset_InternalField() {
    static const std::string name = "FProperty.Offset_Internal";
    return *GetNativePointerField<int*>(this, name);
  }
};
