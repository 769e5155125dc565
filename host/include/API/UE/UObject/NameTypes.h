// FName: an engine name, an index into the engine's name table plus an
// instance number, 8 bytes passed by value. The engine builds one in place
// from text.
//
// Usage:
//   const FName name("EvolveSurgeChance", FNAME_Add);
#pragma once

#include <string>

#include "API/Fields.h"
#include "API/UE/HAL/Platform.h"

// How the engine's name constructor treats a name not yet in the table.
enum EFindName {
  FNAME_Find,  // look it up only; the result is the empty name when absent
  FNAME_Add,   // enter it into the table
};

// Which entry of the name table a name refers to; 0 is the empty name.
struct FNameEntryId {
  FNameEntryId() : Value(0) {}

  bool IsNone() const { return Value == 0; }
  bool operator==(FNameEntryId Rhs) const { return Value == Rhs.Value; }
  bool operator!=(FNameEntryId Rhs) const { return Value != Rhs.Value; }

  uint32 ToUnstableInt() const { return Value; }
  static FNameEntryId FromUnstableInt(uint32 UnstableInt) {
    FNameEntryId Id;
    Id.Value = UnstableInt;
    return Id;
  }

 private:
  uint32 Value;
};

class FName {
 public:
  // The empty name.
  FName() : Number(0) {}

  // The engine's name for `Name`; see EFindName.
  FName(const char* Name, EFindName FindType = FNAME_Add) {
    static const std::string name = "FName.FName(char*,EFindName)";
    NativeCall<void, const char*, EFindName>(this, name, Name, FindType);
  }

  FNameEntryId GetComparisonIndex() const { return ComparisonIndex; }
  int32 GetNumber() const { return static_cast<int32>(Number); }

 private:
  FNameEntryId ComparisonIndex;
  uint32 Number;
};
