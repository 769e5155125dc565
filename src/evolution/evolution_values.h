// The four evolution values of a Ruzadar, always in the order progress,
// interval, chance, healing: the order of the verified property table and of
// the ownership records.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace BrackwaterKit {

inline constexpr std::size_t kEvolutionPropertyCount = 4;

struct EvolutionValues {
  double progress = 0.0;  // EvolveAmountPerSurge
  double interval = 0.0;  // EvolveSurgeInterval
  double chance = 0.0;    // EvolveSurgeChance
  double healing = 0.0;   // EvolveSurgeHealAmount

  // Index i is row i of the property table.
  double& operator[](std::size_t index) { return this->*kFields[index]; }
  double operator[](std::size_t index) const { return this->*kFields[index]; }

 private:
  static constexpr std::array<double EvolutionValues::*, kEvolutionPropertyCount> kFields = {
      &EvolutionValues::progress, &EvolutionValues::interval, &EvolutionValues::chance, &EvolutionValues::healing};
};

// What each property should hold; an absent value means the plugin does not
// control that property (and gives it back if it owned it).
using DesiredValues = std::array<std::optional<double>, kEvolutionPropertyCount>;

}  // namespace BrackwaterKit
