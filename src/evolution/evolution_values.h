// The four evolution properties of a Ruzadar, one value of any kind each,
// named, and always in the order progress, interval, chance, healing: the
// order of the verified property table and of the ownership records. Code
// that means one property names it (`table.progress`); a loop that treats
// the four alike indexes them (`values[i]`, row i).
//
// Usage:
//   EvolutionValues values;                 // four doubles
//   DesiredValues desired;                  // four optional doubles
//   desired.chance = 0.5;
//   for (std::size_t i = 0; i < kEvolutionPropertyCount; ++i) { use(values[i], desired[i]); }
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace BrackwaterKit {

inline constexpr std::size_t kEvolutionPropertyCount = 4;

template <typename T>
struct PerEvolutionProperty {
  T progress{};  // EvolveAmountPerSurge
  T interval{};  // EvolveSurgeInterval
  T chance{};    // EvolveSurgeChance
  T healing{};   // EvolveSurgeHealAmount

  // Index i is row i of the property table.
  T& operator[](std::size_t index) { return this->*kFields[index]; }
  const T& operator[](std::size_t index) const { return this->*kFields[index]; }

  bool operator==(const PerEvolutionProperty&) const = default;

 private:
  static constexpr std::array<T PerEvolutionProperty::*, kEvolutionPropertyCount> kFields = {
      &PerEvolutionProperty::progress, &PerEvolutionProperty::interval, &PerEvolutionProperty::chance,
      &PerEvolutionProperty::healing};
};

// The values an actor holds.
using EvolutionValues = PerEvolutionProperty<double>;

// What each property should hold; an absent value means the plugin does not
// control that property (and gives it back if it owned it).
using DesiredValues = PerEvolutionProperty<std::optional<double>>;

}  // namespace BrackwaterKit
