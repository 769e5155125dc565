// The engine's classes and their reflected properties: creation, lookup (the
// work of "UStruct.FindPropertyByName(FName)"), and the reflection faults.
//
// A class is a ClassLayout (what the plugin reads) plus the simulation's own
// record of it. Its class default object is a page block of the instance
// size that lives as long as the class, even after the fault that hides it.
// Property objects are owned by the class that declares them and stay
// allocated after RemoveProperty, so a pointer the plugin still holds never
// dangles. Thread-safe; under its own lock it takes only the name table's
// and the object array's.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sim/engine/engine.h"
#include "sim/engine/name_table.h"
#include "sim/engine/object_array.h"
#include "sim/engine/object_layout.h"
#include "sim/engine/page_memory.h"

namespace sim {

extern const PropertyType kDoublePropertyType;
extern const PropertyType kFloatPropertyType;

// What spawning needs to know about a class, copied out under the lock.
struct InstanceRecipe {
  const ObjectKind* kind;
  std::int32_t instanceSize;
  const void* defaults;  // class default object memory
  std::size_t defaultsSize;
  FName name;
};

class ClassRegistry {
 public:
  ClassRegistry(NameTable& names, ObjectArray& objects) : names_(names), objects_(objects) {}
  ClassRegistry(const ClassRegistry&) = delete;
  ClassRegistry& operator=(const ClassRegistry&) = delete;

  // A class of the given native kind (`kind` null: the parent's).
  UClass* Create(const ClassSpec& spec, const ObjectKind* kind);
  UClass* FindByNameOrPath(std::string_view nameOrPath);
  bool IsKnown(const void* cls);
  // Walks parents; false for unknown classes.
  bool IsChildOf(const void* cls, const void* base);
  InstanceRecipe Recipe(UClass* cls);

  // The engine's lookup; records the name text (the newest 10000 are kept).
  // Unknown `self`: null.
  FProperty* FindProperty(UStruct* self, FName name);
  std::vector<std::string> Lookups();
  void ClearLookups();

  std::int32_t PropertyOffset(UClass* cls, std::string_view property);
  double ClassDefault(UClass* cls, std::string_view property);
  std::wstring BlueprintText(UClass* cls);

  void RemoveProperty(UClass* cls, std::string_view property);
  // Applies `edit` to the property object found from `cls`.
  template <typename Edit>
  void EditProperty(UClass* cls, std::string_view property, Edit edit) {
    std::lock_guard<std::mutex> lock(mutex_);
    edit(RequireProperty(cls, property));
  }
  void SetPropertiesSize(UClass* cls, std::int32_t size);
  void SetClassDefault(UClass* cls, std::string_view property, double value);
  void ClearClassDefaultObject(UClass* cls);
  void SetBlueprintText(UClass* cls, std::wstring text);

  // Forgets every class (their objects leave the object array).
  void Clear();

 private:
  struct ClassRecord {
    ClassLayout layout{};
    std::string name;
    std::string blueprintPath;
    std::optional<std::wstring> blueprintText;
    const ObjectKind* kind = nullptr;
    ClassRecord* parent = nullptr;
    std::vector<std::unique_ptr<PropertyLayout>> properties;
    PageBlock defaults;
  };

  ClassRecord& Require(const void* cls);                                    // REQUIRES: mutex_ held
  PropertyLayout& RequireProperty(UClass* cls, std::string_view property);  // REQUIRES: mutex_ held
  PropertyLayout* Search(const ClassRecord& record, FName name);            // REQUIRES: mutex_ held

  NameTable& names_;
  ObjectArray& objects_;
  std::mutex mutex_;
  std::unordered_map<const void*, std::unique_ptr<ClassRecord>> classes_;
  // Lookups by text, so that creating or finding a class costs the same
  // however many exist. A Blueprint path names the first class given it.
  std::unordered_map<std::string_view, ClassRecord*> byName_;
  std::unordered_map<std::string_view, ClassRecord*> byBlueprintPath_;
  std::deque<std::string> lookups_;  // the newest kLookupRecordCapacity
};

}  // namespace sim
