// The words every test of the plugin uses for what it sees: a Ruzadar's four
// evolution values and their class defaults, the six counters, the status
// line (written out and read back), the reply colours and the start-up log
// line. Depends on nothing of the plugin, so unit tests (plugin linked in),
// integration tests (plugin dlopened) and end-to-end tests share it.
//
// Usage:
//   EXPECT_EQ(ReadEvolution(actor), kClassDefaults);
//   EXPECT_EQ(Status(), StatusLine({.ownedActors = 1, .counters = {.matchEvents = 1, .applied = 1},
//                                   .applied = AppliedValues{0.02, {0.08, 120, 0.25, 40}}}));
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

namespace testsupport {

// What an exhausted allocation reports, in the words of the C++ library the
// test is built with ("std::bad_alloc" in GCC's, "bad allocation" in MSVC's,
// so on a real server): the plugin passes on an exception's own text.
inline const char* OutOfMemoryText() {
  static const std::string text = std::bad_alloc().what();
  return text.c_str();
}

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

// The fields of a whole status line, for a test that cannot know every
// counter in advance (a soak). Empty unless StatusLine gives back exactly
// `line` from them, so the line's order and notation are checked too.
inline std::optional<StatusFields> ParseStatusLine(const std::string& line) {
  const std::string prefix = "BrackwaterKit: ";
  if (line.rfind(prefix, 0) != 0) {
    return std::nullopt;
  }
  std::map<std::string, std::string> values;
  std::string state;
  for (std::size_t at = prefix.size(); at <= line.size();) {
    // (std::min): <windows.h> defines min as a macro.
    const std::size_t end = (std::min)(line.find(", ", at), line.size());
    const std::string part = line.substr(at, end - at);
    const std::size_t equals = part.find('=');
    if (state.empty()) {
      state = part;
    } else if (equals != std::string::npos) {
      values[part.substr(0, equals)] = part.substr(equals + 1);
    }
    at = end + 2;
  }
  const auto number = [&values](const std::string& key, const char* suffix) -> std::optional<double> {
    const auto found = values.find(key);
    if (found == values.end()) {
      return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(found->second.c_str(), &end);
    if (end == found->second.c_str() || std::string(end) != suffix) {
      return std::nullopt;
    }
    return value;
  };
  StatusFields fields;
  fields.enabled = state == "enabled";
  const std::optional<double> growth = number("growth", "x");
  std::uint64_t* counters[] = {&fields.ownedActors,       &fields.counters.matchEvents,      &fields.counters.applied,
                               &fields.counters.restored, &fields.counters.externalReleases, &fields.counters.failures,
                               &fields.counters.reloads};
  const char* counterKeys[] = {"owned-actors",      "match-events", "applied", "restored",
                               "external-releases", "failures",     "reloads"};
  if (!growth) {
    return std::nullopt;
  }
  fields.growth = *growth;
  for (std::size_t i = 0; i < std::size(counters); ++i) {
    const std::optional<double> count = number(counterKeys[i], "");
    if (!count) {
      return std::nullopt;
    }
    *counters[i] = static_cast<std::uint64_t>(*count);
  }
  if (values.count("runtime-values") == 0) {
    AppliedValues applied;
    const char* keys[] = {"vanilla-progress", "effective-progress", "interval", "chance", "healing"};
    double* targets[] = {&applied.vanillaProgress, &applied.values[0], &applied.values[1], &applied.values[2],
                         &applied.values[3]};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
      const std::optional<double> value = number(keys[i], "");
      if (!value) {
        return std::nullopt;
      }
      *targets[i] = *value;
    }
    fields.applied = applied;
  }
  if (StatusLine(fields) != line) {
    return std::nullopt;
  }
  return fields;
}

// Reply colours as red, green, blue, alpha.
using Color = std::array<float, 4>;
inline constexpr Color kSuccessColor{0.2F, 1.0F, 0.2F, 1.0F};
inline constexpr Color kFailureColor{1.0F, 0.2F, 0.2F, 1.0F};

// The line a successful start logs at info level.
inline constexpr const char* kInitializedLine =
    "BrackwaterKit initialized with exact Blueprint equality and transactional reloads";

// The error line naming the creature a world transaction failed at
// (creature `creature` of `creatures` in the world's list, its address).
inline std::string TransactionFailureLine(int creature, int creatures, const void* actor, const std::string& reason) {
  std::ostringstream line;
  line << "World transaction failed at creature " << creature << " of " << creatures << " (actor 0x" << std::hex
       << reinterpret_cast<std::uintptr_t>(actor) << std::dec << "): " << reason;
  return line.str();
}

}  // namespace testsupport
