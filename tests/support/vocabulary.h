// The words every test of the plugin uses for what it sees: a Ruzadar's four
// evolution values and their class defaults, the six counters, the status
// line, the reply colours and the start-up log line. Depends on nothing of
// the plugin, so unit tests (plugin linked in), integration tests (plugin
// dlopened) and end-to-end tests share it.
//
// Usage:
//   EXPECT_EQ(ReadEvolution(actor), kClassDefaults);
//   EXPECT_EQ(Status(), StatusLine({.ownedActors = 1, .counters = {.matchEvents = 1, .applied = 1},
//                                   .applied = AppliedValues{0.02, {0.08, 120, 0.25, 40}}}));
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

namespace testsupport {

// progress, interval, chance, healing: the order of the Ruzadar's evolution
// properties. Compared exactly: the plugin must write and restore bit for bit.
using Evolution = std::array<double, 4>;

// The values a freshly spawned Ruzadar holds: its class defaults.
inline constexpr Evolution kClassDefaults{0.02, 120.0, 0.25, 40.0};

// The six counters the status line shows, compared as one value.
struct Counters {
  std::uint64_t matchEvents = 0;
  std::uint64_t applied = 0;
  std::uint64_t restored = 0;
  std::uint64_t externalReleases = 0;
  std::uint64_t failures = 0;
  std::uint64_t reloads = 0;
  bool operator==(const Counters&) const = default;
};

inline void PrintTo(const Counters& c, std::ostream* out) {
  *out << "{matchEvents=" << c.matchEvents << ", applied=" << c.applied << ", restored=" << c.restored
       << ", externalReleases=" << c.externalReleases << ", failures=" << c.failures << ", reloads=" << c.reloads
       << "}";
}

// The class default of progress and the four values of the last apply.
struct AppliedValues {
  double vanillaProgress = 0.0;
  Evolution values{};
};

// What a status line says; StatusLine writes it out in full.
struct StatusFields {
  bool enabled = true;
  double growth = 4.0;
  std::uint64_t ownedActors = 0;
  Counters counters{};
  std::optional<AppliedValues> applied{};  // none: still waiting for a Ruzadar
};

// The whole status line for `fields`, numbers as a default output stream
// writes them (the status tests pin that notation with literal lines).
inline std::string StatusLine(const StatusFields& fields) {
  std::ostringstream line;
  const Counters& c = fields.counters;
  line << "BrackwaterKit: " << (fields.enabled ? "enabled" : "disabled") << ", growth=" << fields.growth
       << "x, owned-actors=" << fields.ownedActors << ", match-events=" << c.matchEvents << ", applied=" << c.applied
       << ", restored=" << c.restored << ", external-releases=" << c.externalReleases << ", failures=" << c.failures
       << ", reloads=" << c.reloads;
  if (fields.applied) {
    const Evolution& v = fields.applied->values;
    line << ", vanilla-progress=" << fields.applied->vanillaProgress << ", effective-progress=" << v[0]
         << ", interval=" << v[1] << ", chance=" << v[2] << ", healing=" << v[3];
  } else {
    line << ", runtime-values=waiting-for-first-exact-Ruzadar";
  }
  return line.str();
}

// Reply colours as red, green, blue, alpha.
using Color = std::array<float, 4>;
inline constexpr Color kSuccessColor{0.2F, 1.0F, 0.2F, 1.0F};
inline constexpr Color kFailureColor{1.0F, 0.2F, 0.2F, 1.0F};

// The line a successful start logs at info level.
inline constexpr const char* kInitializedLine =
    "BrackwaterKit initialized with exact Blueprint equality and transactional reloads";

}  // namespace testsupport
