/*
 * Builds and keeps the simulated engine's classes. Create lays out each class's ClassLayout, links
 * its double property objects into a chain and fills a page-block class default object. It
 * registers the layout and the default object in the object array and indexes the record by
 * address, name and Blueprint path. Lookups and fault edits go through Require and
 * RequireProperty, which resolve a class pointer to its record and a property name to the nearest
 * matching property object up the parent chain. Public methods take mutex_ before touching the
 * maps; the private helpers assume it is held.
 */
#include "sim/engine/class_registry.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "sim/engine/text_conversion.h"

namespace sim {

// A property's typeWord holds the address of one of these objects, so a property's type is told
// apart by that address and not by the object's contents.
const PropertyType kDoublePropertyType{"DoubleProperty", 8};
const PropertyType kFloatPropertyType{"FloatProperty", 4};

namespace {

const ObjectKind kClassKind{"Class"};

// Written into objectFlags of every class default object that Create builds.
constexpr std::int32_t kClassDefaultObjectFlag = 0x10;
// Upper bound, 256 MiB, for a spec's ownFieldBytes and for the size SetPropertiesSize accepts.
constexpr std::int32_t kMaxInstanceSize = 256 * 1024 * 1024;
// Bounded so that benchmarks making millions of lookups do not grow without end.
constexpr std::size_t kLookupRecordCapacity = 10000;

// What an editable Blueprint double variable carries: editable (0x1),
// Blueprint-visible (0x4), zero constructor (0x200), not editable per
// instance (0x10000), plain old data (0x40000000), no destructor (bit 36)
// and hashable value type (bit 51).
constexpr std::uint64_t kDoublePropertyFlags =
    0x1ULL | 0x4ULL | 0x200ULL | 0x10000ULL | 0x40000000ULL | (1ULL << 36) | (1ULL << 51);

// Rounds up to the next multiple of alignment, for a positive alignment: AlignUp(4100, 8) = 4104
// and AlignUp(4104, 16) = 4112.
std::int32_t AlignUp(std::int32_t value, std::int32_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

// RequireProperty passes a name that already embeds a closing quote and the class, so the message
// reads: sim: unknown property "X" on class "Y".
[[noreturn]] void Unknown(const char* what, std::string_view name) {
  throw std::invalid_argument(std::string("sim: unknown ") + what + " \"" + std::string(name) + "\"");
}

}  // namespace

// All checks run before anything is built or registered, so a throw leaves the registry as it was.
// Require runs first, so an unknown parent throws before the name checks.
UClass* ClassRegistry::Create(const ClassSpec& spec, const ObjectKind* kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  ClassRecord* parent = spec.parent != nullptr ? &Require(spec.parent) : nullptr;
  if (spec.name.empty()) {
    throw std::invalid_argument("sim: a class needs a name");
  }
  if (spec.ownFieldBytes < 0 || spec.ownFieldBytes > kMaxInstanceSize) {
    throw std::invalid_argument("sim: class \"" + spec.name + "\" has a negative or huge field size");
  }
  if (byName_.count(spec.name) != 0) {
    throw std::invalid_argument("sim: class name \"" + spec.name + "\" is taken");
  }
  if (parent == nullptr && kind == nullptr) {
    throw std::invalid_argument("sim: class \"" + spec.name + "\" needs a parent");
  }
  // A property name that resolves to a None comparison index skips the parent search, so such a
  // name never counts as inherited.
  for (const DoublePropertySpec& property : spec.doubleProperties) {
    const FName name = names_.Make(property.name, false);
    if (property.name.empty() || (parent != nullptr && !name.GetComparisonIndex().IsNone() && Search(*parent, name))) {
      throw std::invalid_argument("sim: class \"" + spec.name + "\" cannot declare property \"" + property.name + "\"");
    }
  }

  auto record = std::make_unique<ClassRecord>();
  record->name = spec.name;
  record->blueprintPath = spec.blueprintPath;
  record->kind = kind != nullptr ? kind : parent->kind;
  record->parent = parent;

  // A root class, allowed only with an explicit kind, starts right after the ObjectHeader; a child
  // starts at its parent's current instance size.
  const std::int32_t inherited =
      parent != nullptr ? parent->layout.propertiesSize : static_cast<std::int32_t>(sizeof(ObjectHeader));
  // Example: a parent of size 4096 with ownFieldBytes 4 puts the first property at AlignUp(4100,
  // 8) = 4104 and a second at 4112, and the size becomes AlignUp(4120, 16) = 4128.
  std::int32_t offset = AlignUp(inherited + spec.ownFieldBytes, 8);
  // link always points at the chain's tail pointer, so the properties stay in spec order; the
  // record's properties vector owns each node.
  PropertyLayout** link = &record->layout.childProperties;
  for (const DoublePropertySpec& property : spec.doubleProperties) {
    auto layout = std::make_unique<PropertyLayout>();
    layout->typeWord = reinterpret_cast<std::uintptr_t>(&kDoublePropertyType);
    layout->elementSize = kDoublePropertyType.elementSize;
    layout->arrayDim = 1;
    layout->propertyFlags = static_cast<EPropertyFlags>(kDoublePropertyFlags);
    layout->offsetInternal = offset;
    layout->repIndex = -1;
    layout->name = names_.Make(property.name, true);
    *link = layout.get();
    link = &layout->next;
    record->properties.push_back(std::move(layout));
    offset += 8;
  }
  const std::int32_t size = AlignUp(offset, 16);

  ClassLayout& layout = record->layout;
  layout.header.kind = &kClassKind;
  layout.header.namePrivate = names_.Make(spec.name, true);
  // superStruct is the parent's layout, which is also the parent's UClass address, so the engine's
  // super chain matches the records' parent chain.
  layout.superStruct = parent != nullptr ? AsEngine<UStruct>(&parent->layout) : nullptr;
  layout.propertiesSize = size;
  layout.minAlignment = 8;

  // The default block spans the instance size. The parent's bytes are copied first so inherited
  // fields and property defaults carry over; min covers a parent whose block is larger, as after
  // SetPropertiesSize shrinks the parent's size.
  record->defaults = PageBlock(static_cast<std::size_t>(size));
  if (parent != nullptr) {
    // (std::min): <windows.h> defines min as a macro.
    std::memcpy(record->defaults.Data(), parent->defaults.Data(),
                (std::min)(parent->defaults.Size(), record->defaults.Size()));
  }
  // The header copied from the parent is overwritten whole, so its class pointer and name are
  // never inherited.
  auto* defaults = static_cast<ObjectHeader*>(record->defaults.Data());
  *defaults = ObjectHeader{};
  defaults->kind = record->kind;
  defaults->objectFlags = kClassDefaultObjectFlag;
  defaults->classPrivate = AsEngine<UClass>(&layout);
  defaults->namePrivate = names_.Make("Default__" + spec.name, true);
  // properties[i] pairs with doubleProperties[i] because both were filled in the same order above.
  for (std::size_t i = 0; i < spec.doubleProperties.size(); ++i) {
    const double value = spec.doubleProperties[i].classDefault;
    std::memcpy(static_cast<char*>(record->defaults.Data()) + record->properties[i]->offsetInternal, &value,
                sizeof value);
  }
  // The layout and its default object now point at each other: classDefaultObject here,
  // classPrivate in the default's header.
  layout.classDefaultObject = AsEngine<UObject>(defaults);

  // Both get object array slots, which Clear and SetPropertiesSize later free.
  objects_.Add(&layout);
  objects_.Add(defaults);
  UClass* cls = AsEngine<UClass>(&layout);
  // The maps' string_view keys point into the record's own strings, which live as long as the
  // record in classes_. emplace keeps an existing entry, so a repeated Blueprint path keeps naming
  // the first class.
  byName_.emplace(record->name, record.get());
  if (!record->blueprintPath.empty()) {
    byBlueprintPath_.emplace(record->blueprintPath, record.get());
  }
  classes_.emplace(cls, std::move(record));
  return cls;
}

// Names are tried before Blueprint paths, so a class name equal to another class's path wins.
UClass* ClassRegistry::FindByNameOrPath(std::string_view nameOrPath) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = byName_.find(nameOrPath);
  if (found == byName_.end()) {
    found = byBlueprintPath_.find(nameOrPath);
    if (found == byBlueprintPath_.end()) {
      return nullptr;
    }
  }
  return AsEngine<UClass>(&found->second->layout);
}

bool ClassRegistry::IsKnown(const void* cls) {
  std::lock_guard<std::mutex> lock(mutex_);
  return classes_.count(cls) != 0;
}

// base is compared by address with each layout from cls upward, so a known class is a child of
// itself; an unknown base never matches.
bool ClassRegistry::IsChildOf(const void* cls, const void* base) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = classes_.find(cls);
  if (it == classes_.end()) {
    return false;
  }
  for (const ClassRecord* record = it->second.get(); record != nullptr; record = record->parent) {
    if (&record->layout == base) {
      return true;
    }
  }
  return false;
}

// defaults is the address of the record's current block, not the classDefaultObject pointer, so
// spawns still start from it after ClearClassDefaultObject.
InstanceRecipe ClassRegistry::Recipe(UClass* cls) {
  std::lock_guard<std::mutex> lock(mutex_);
  ClassRecord& record = Require(cls);
  return InstanceRecipe{record.kind, record.layout.propertiesSize, record.defaults.Data(), record.defaults.Size(),
                        record.layout.header.namePrivate};
}

// Every call is recorded, including calls whose self is not a class; once 10000 names are held the
// oldest is dropped first.
FProperty* ClassRegistry::FindProperty(UStruct* self, FName name) {
  std::string text = names_.Text(name);
  std::lock_guard<std::mutex> lock(mutex_);
  if (lookups_.size() == kLookupRecordCapacity) {
    lookups_.pop_front();
  }
  lookups_.push_back(std::move(text));
  // self is matched against registered class addresses only; anything else logs to stderr and
  // yields null instead of throwing.
  const auto it = classes_.find(self);
  if (it == classes_.end()) {
    std::fprintf(stderr, "UStruct.FindPropertyByName: 0x%llx is not a class\n",
                 static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(self)));
    return nullptr;
  }
  return AsEngine<FProperty>(Search(*it->second, name));
}

std::vector<std::string> ClassRegistry::Lookups() {
  std::lock_guard<std::mutex> lock(mutex_);
  return {lookups_.begin(), lookups_.end()};
}

void ClassRegistry::ClearLookups() {
  std::lock_guard<std::mutex> lock(mutex_);
  lookups_.clear();
}

// The offset is read from the property object as it is now, so BreakPropertyOffset changes what
// this returns.
std::int32_t ClassRegistry::PropertyOffset(UClass* cls, std::string_view property) {
  std::lock_guard<std::mutex> lock(mutex_);
  return RequireProperty(cls, property).offsetInternal;
}

double ClassRegistry::ClassDefault(UClass* cls, std::string_view property) {
  std::lock_guard<std::mutex> lock(mutex_);
  const ClassRecord& record = Require(cls);
  const std::int32_t offset = RequireProperty(cls, property).offsetInternal;
  // The offset may have been moved past the block. With a 4128-byte block, offset 4120 passes and
  // 4124 throws, since 4124 + 8 > 4128.
  if (offset < 0 || static_cast<std::size_t>(offset) + sizeof(double) > record.defaults.Size()) {
    throw std::out_of_range("sim: property \"" + std::string(property) + "\" lies outside the class default object");
  }
  double value = 0.0;
  std::memcpy(&value, static_cast<const char*>(record.defaults.Data()) + offset, sizeof value);
  return value;
}

// An override from SetBlueprintText wins even when it is empty; otherwise the stored path is
// wrapped.
std::wstring ClassRegistry::BlueprintText(UClass* cls) {
  std::lock_guard<std::mutex> lock(mutex_);
  const ClassRecord& record = Require(cls);
  if (record.blueprintText) {
    return *record.blueprintText;
  }
  return L"Blueprint'" + Utf8ToWide(record.blueprintPath) + L"'";
}

// Walks from cls upward to whichever class declares the property and unlinks it there, so removal
// from a parent hides it for every subclass. The node stays owned by its record's properties
// vector.
void ClassRegistry::RemoveProperty(UClass* cls, std::string_view property) {
  std::lock_guard<std::mutex> lock(mutex_);
  const PropertyLayout* target = &RequireProperty(cls, property);
  for (ClassRecord* record = &Require(cls); record != nullptr; record = record->parent) {
    for (PropertyLayout** link = &record->layout.childProperties; *link != nullptr; link = &(*link)->next) {
      if (*link == target) {
        *link = target->next;
        return;
      }
    }
  }
}

// Shrinking changes only the instance size; the default block keeps its size. Growing copies the
// old block into a larger one and swaps their object array slots.
void ClassRegistry::SetPropertiesSize(UClass* cls, std::int32_t size) {
  if (size < 0 || size > kMaxInstanceSize) {
    throw std::invalid_argument("sim: instance size " + std::to_string(size) + " is out of range");
  }
  std::lock_guard<std::mutex> lock(mutex_);
  ClassRecord& record = Require(cls);
  record.layout.propertiesSize = size;
  if (static_cast<std::size_t>(size) <= record.defaults.Size()) {
    return;
  }
  PageBlock grown(static_cast<std::size_t>(size));
  std::memcpy(grown.Data(), record.defaults.Data(), record.defaults.Size());
  objects_.Free(record.defaults.Data());
  objects_.Add(grown.Data());
  // The pointer is repointed only when it was not cleared, so ClearClassDefaultObject survives a
  // resize.
  if (record.layout.classDefaultObject != nullptr) {
    record.layout.classDefaultObject = static_cast<UObject*>(grown.Data());
  }
  record.defaults = std::move(grown);
}

void ClassRegistry::SetClassDefault(UClass* cls, std::string_view property, double value) {
  std::lock_guard<std::mutex> lock(mutex_);
  ClassRecord& record = Require(cls);
  const std::int32_t offset = RequireProperty(cls, property).offsetInternal;
  if (offset < 0 || static_cast<std::size_t>(offset) + sizeof(double) > record.defaults.Size()) {
    throw std::out_of_range("sim: property \"" + std::string(property) + "\" lies outside the class default object");
  }
  std::memcpy(static_cast<char*>(record.defaults.Data()) + offset, &value, sizeof value);
}

void ClassRegistry::ClearClassDefaultObject(UClass* cls) {
  std::lock_guard<std::mutex> lock(mutex_);
  Require(cls).layout.classDefaultObject = nullptr;
}

void ClassRegistry::SetBlueprintText(UClass* cls, std::wstring text) {
  // The text the host builds around the engine's class path: nothing, or the
  // path in "Blueprint'...'".
  static constexpr std::wstring_view kOpen = L"Blueprint'";
  // Text must be empty, or longer than the opening and start with it and end in a quote:
  // "Blueprint''" (11 characters) passes, "Blueprint'" (10) does not.
  if (!text.empty() && (text.size() <= kOpen.size() || !text.starts_with(kOpen) || text.back() != L'\'')) {
    throw std::invalid_argument("sim: Blueprint text is empty or \"Blueprint'<path>'\"");
  }
  std::lock_guard<std::mutex> lock(mutex_);
  Require(cls).blueprintText = std::move(text);
}

// Object slots are freed before the records go; the name maps are cleared before classes_ because
// their keys point into the records' strings.
void ClassRegistry::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [address, record] : classes_) {
    objects_.Free(record->defaults.Data());
    objects_.Free(&record->layout);
  }
  byName_.clear();
  byBlueprintPath_.clear();
  classes_.clear();
  lookups_.clear();
}

ClassRegistry::ClassRecord& ClassRegistry::Require(const void* cls) {
  const auto it = classes_.find(cls);
  if (it == classes_.end()) {
    throw std::invalid_argument("sim: not a class of this engine");
  }
  return *it->second;
}

// A name that resolves to a None comparison index is reported as unknown without a search.
PropertyLayout& ClassRegistry::RequireProperty(UClass* cls, std::string_view property) {
  const ClassRecord& record = Require(cls);
  const FName name = names_.Make(property, false);
  PropertyLayout* found = !name.GetComparisonIndex().IsNone() ? Search(record, name) : nullptr;
  if (found == nullptr) {
    Unknown("property", std::string(property) + "\" on class \"" + record.name);
  }
  return *found;
}

// Both comparison index and number must match; the class nearest to record is searched first, so
// its match wins.
PropertyLayout* ClassRegistry::Search(const ClassRecord& record, FName name) {
  for (const ClassRecord* current = &record; current != nullptr; current = current->parent) {
    for (PropertyLayout* property = current->layout.childProperties; property != nullptr; property = property->next) {
      if (property->name.GetComparisonIndex() == name.GetComparisonIndex() &&
          property->name.GetNumber() == name.GetNumber()) {
        return property;
      }
    }
  }
  return nullptr;
}

}  // namespace sim
