// Reading the world file. Checks are strict so that a typo in a member name
// or a kind is reported at start, not found later as a missing creature.
#include "sim/server/world_description.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "sim/server/command_line.h"

namespace simserver {
namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::invalid_argument(where + ": " + what);
}

// Each key of `object` is looked up in the short `known` list. At the top level `where` is empty,
// so a stray member is named alone, for example "colour" and not ".colour".
void RejectUnknownMembers(const json& object, const std::string& where, std::initializer_list<std::string_view> known) {
  for (const auto& [key, value] : object.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      Fail(where.empty() ? key : where + "." + key, "unknown member");
    }
  }
}

// Returns the same reference, so the check can wrap an access inline, as ReadDoubles does with
// `.items()`.
const json& RequireObject(const json& value, const std::string& where) {
  if (!value.is_object()) {
    Fail(where, "expected an object");
  }
  return value;
}

const json& RequireArray(const json& value, const std::string& where) {
  if (!value.is_array()) {
    Fail(where, "expected an array");
  }
  return value;
}

// A name is refused when it is missing, not a string, empty, or holds a space, tab, carriage
// return or newline. For example "ptero " fails with "classes[0].kind: must not contain white
// space".
std::string RequireName(const json& object, const std::string& where, const char* member) {
  const std::string path = where + "." + member;
  if (!object.contains(member)) {
    Fail(path, "missing");
  }
  const json& value = object.at(member);
  if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
    Fail(path, "expected a non-empty string");
  }
  const std::string& text = value.get_ref<const std::string&>();
  if (text.find_first_of(" \t\r\n") != std::string::npos) {
    Fail(path, "must not contain white space");
  }
  return text;
}

// A creature can hold what JSON has no number for; a save names it. A NaN
// keeps its sign, not its payload.
struct NonFiniteName {
  const char* name;
  double value;
};
// Lookup table for ReadDoubles. Each entry pairs a spelling accepted in the file with the double
// it stands for. Matching is exact, so "nan" or "inf" is refused.
const NonFiniteName kNonFiniteNames[] = {
    {"NaN", std::numeric_limits<double>::quiet_NaN()},
    {"-NaN", std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0)},
    {"Infinity", std::numeric_limits<double>::infinity()},
    {"-Infinity", -std::numeric_limits<double>::infinity()},
};

// The inverse of kNonFiniteNames. A finite value stays a JSON number, a NaN is named by its sign
// bit, and an infinity is named by its sign. For example -infinity is written as "-Infinity".
json ValueJson(double value) {
  if (std::isfinite(value)) {
    return value;
  }
  if (std::isnan(value)) {
    return std::signbit(value) ? "-NaN" : "NaN";
  }
  return value < 0 ? "-Infinity" : "Infinity";
}

// `values`: what a creature holds, so also what only a name says.
enum class Values { kFinite, kAny };

// Returns the pairs in file order. An absent member gives an empty vector, never an error. The
// member must be an object, and each value is checked on its own. The first bad value throws with
// its full path, for example "dinos[2].values.Speed".
std::vector<std::pair<std::string, double>> ReadDoubles(const json& object, const std::string& where,
                                                        const char* member, Values kind = Values::kFinite) {
  std::vector<std::pair<std::string, double>> values;
  if (!object.contains(member)) {
    return values;
  }
  const std::string path = where + "." + member;
  for (const auto& [name, value] : RequireObject(object.at(member), path).items()) {
    // Finite numbers are accepted for both kinds. Anything else falls through to the named forms
    // or to the failure.
    if (value.is_number() && std::isfinite(value.get<double>())) {
      values.emplace_back(name, value.get<double>());
      continue;
    }
    // Only kAny, used for creature values, accepts the four names. A class property or default
    // must be a plain finite number.
    if (kind == Values::kAny && value.is_string()) {
      const std::string& text = value.get_ref<const std::string&>();
      const auto named = std::find_if(std::begin(kNonFiniteNames), std::end(kNonFiniteNames),
                                      [&text](const NonFiniteName& n) { return text == n.name; });
      if (named != std::end(kNonFiniteNames)) {
        values.emplace_back(name, named->value);
        continue;
      }
    }
    Fail(path + "." + name, kind == Values::kAny ? R"(expected a number, "NaN", "-NaN", "Infinity" or "-Infinity")"
                                                 : "expected a finite number");
  }
  return values;
}

// A player's name is any word a command can name it by: text without a
// space, or, for a name that is not UTF-8, which JSON text cannot hold, the
// list of its bytes.
std::string ReadPlayerName(const json& entry, const std::string& where) {
  // A string is taken as it is. An array is read as raw bytes, so [72, 255] gives a two-byte name
  // that is not UTF-8.
  const std::string path = where + ".name";
  if (!entry.contains("name")) {
    Fail(path, "missing");
  }
  const json& value = entry.at("name");
  std::string name;
  if (value.is_string()) {
    name = value.get<std::string>();
  } else if (value.is_array()) {
    for (const json& byte : value) {
      // is_number_unsigned refuses -1, and 1.5 is refused because it is not an integer. The upper
      // bound refuses 256. An empty array gives an empty name, which the check below refuses.
      if (!byte.is_number_unsigned() || byte.get<std::uint64_t>() > 255) {
        Fail(path, "expected a name's bytes, each a whole number from 0 to 255");
      }
      name += static_cast<char>(byte.get<std::uint64_t>());
    }
  } else {
    Fail(path, "expected a non-empty string");
  }
  if (name.empty()) {
    Fail(path, "expected a non-empty string");
  }
  // Only a space is refused here, unlike RequireName, which also refuses tabs and line breaks.
  if (name.find(' ') != std::string::npos) {
    Fail(path, "must not contain a space");
  }
  return name;
}

// Mirror of ReadPlayerName. A UTF-8 name stays text, and any other name becomes its bytes as
// unsigned values 0 to 255. That is the form the reader accepts, so the name reads back byte for
// byte.
json PlayerNameJson(const std::string& name) {
  if (IsUtf8(name)) {
    return name;
  }
  json bytes = json::array();
  for (const char byte : name) {
    bytes.push_back(static_cast<unsigned char>(byte));
  }
  return bytes;
}

// A set, so that each class, creature group or player costs the same to
// check however many the file lists.
using NameSet = std::unordered_set<std::string>;

bool Contains(const NameSet& names, const std::string& name) {
  return names.count(name) != 0;
}

// `kinds` comes in holding the built-in kinds, and each accepted class adds its own. A parent must
// already be in the set, so a class may only derive from "dino", a built-in kind or an earlier
// class. For example, [A with parent B, then B] fails at "classes[0].parent".
std::vector<ClassDescription> ReadClasses(const json& document, NameSet& kinds) {
  std::vector<ClassDescription> classes;
  if (!document.contains("classes")) {
    return classes;
  }
  const json& array = RequireArray(document.at("classes"), "classes");
  for (std::size_t i = 0; i < array.size(); ++i) {
    const std::string where = "classes[" + std::to_string(i) + "]";
    const json& entry = RequireObject(array[i], where);
    RejectUnknownMembers(entry, where, {"kind", "name", "blueprint", "parent", "properties", "defaults"});
    ClassDescription cls;
    cls.kind = RequireName(entry, where, "kind");
    cls.name = RequireName(entry, where, "name");
    cls.blueprint = RequireName(entry, where, "blueprint");
    cls.parent = RequireName(entry, where, "parent");
    cls.properties = ReadDoubles(entry, where, "properties");
    cls.defaults = ReadDoubles(entry, where, "defaults");
    // A new kind may not reuse a built-in kind, an earlier class's kind, or the native parent's
    // name. Any of these would make a later reference ambiguous.
    if (Contains(kinds, cls.kind) || cls.kind == kNativeDinoParent) {
      Fail(where + ".kind", "kind \"" + cls.kind + "\" is taken");
    }
    if (!Contains(kinds, cls.parent) && cls.parent != kNativeDinoParent) {
      Fail(where + ".parent", "unknown kind \"" + cls.parent + "\"");
    }
    kinds.insert(cls.kind);
    classes.push_back(std::move(cls));
  }
  return classes;
}

// Each group's kind must be in `kinds`, which already includes every class read before. `count`
// keeps the DinoGroup default of 1 when absent.
std::vector<DinoGroup> ReadDinos(const json& document, const NameSet& kinds) {
  std::vector<DinoGroup> dinos;
  if (!document.contains("dinos")) {
    return dinos;
  }
  const json& array = RequireArray(document.at("dinos"), "dinos");
  int total = 0;
  for (std::size_t i = 0; i < array.size(); ++i) {
    const std::string where = "dinos[" + std::to_string(i) + "]";
    const json& entry = RequireObject(array[i], where);
    RejectUnknownMembers(entry, where, {"kind", "count", "values"});
    DinoGroup group;
    group.kind = RequireName(entry, where, "kind");
    group.values = ReadDoubles(entry, where, "values", Values::kAny);
    if (!Contains(kinds, group.kind)) {
      Fail(where + ".kind", "unknown kind \"" + group.kind + "\"");
    }
    if (entry.contains("count")) {
      const json& count = entry.at("count");
      // The range is checked as long long before narrowing to int, so an out-of-range count is
      // reported instead of truncated.
      if (!count.is_number_integer() || count.get<long long>() < 1 || count.get<long long>() > kMaxSpawnCount) {
        Fail(where + ".count", "expected a whole number from 1 to " + std::to_string(kMaxSpawnCount));
      }
      group.count = count.get<int>();
    }
    // The running total is checked after each group. For example, twenty groups of 1000 reach
    // exactly 20000 and pass, and a twenty-first fails at "dinos[20]". Since each count is at most
    // 1000, `total` stays far from int overflow.
    total += group.count;
    if (total > kMaxWorldCreatures) {
      Fail(where, "more than " + std::to_string(kMaxWorldCreatures) + " creatures in the world");
    }
    dinos.push_back(std::move(group));
  }
  return dinos;
}

// Names are compared byte for byte, so "Ada" and "ada" are two players. `admin` stays false when
// absent and must be a JSON boolean when given.
std::vector<PlayerDescription> ReadPlayers(const json& document) {
  std::vector<PlayerDescription> players;
  if (!document.contains("players")) {
    return players;
  }
  const json& array = RequireArray(document.at("players"), "players");
  NameSet names;
  for (std::size_t i = 0; i < array.size(); ++i) {
    const std::string where = "players[" + std::to_string(i) + "]";
    const json& entry = RequireObject(array[i], where);
    RejectUnknownMembers(entry, where, {"name", "admin"});
    PlayerDescription player;
    player.name = ReadPlayerName(entry, where);
    if (Contains(names, player.name)) {
      Fail(where + ".name", "player \"" + player.name + "\" is listed twice");
    }
    if (entry.contains("admin")) {
      if (!entry.at("admin").is_boolean()) {
        Fail(where + ".admin", "expected true or false");
      }
      player.admin = entry.at("admin").get<bool>();
    }
    names.insert(player.name);
    players.push_back(std::move(player));
  }
  return players;
}

// Follows the parser through the document, so that an error the parser
// reports without a position (a number too large for a double) can still
// name the member it was reading.
class ParsePosition {
 public:
  // Keeps a stack of the containers currently open. A key replaces the enclosing object's current
  // key. A finished value, or a closed container, advances the enclosing array's element count, so
  // `elements` is the index of the element being read. Returning true keeps every value.
  bool Follow(json::parse_event_t event, const json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        frames_.push_back(Frame{false, {}, 0});
        break;
      case json::parse_event_t::array_start:
        frames_.push_back(Frame{true, {}, 0});
        break;
      case json::parse_event_t::key:
        frames_.back().key = parsed.get<std::string>();
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        frames_.pop_back();
        CountElement();
        break;
      case json::parse_event_t::value:
        CountElement();
        break;
    }
    return true;
  }

  // Such as "dinos[0].count"; empty at the top level.
  std::string Path() const {
    // Array frames give an index and object frames give their current key. For example, frames
    // {key "dinos"}, {array, 0}, {key "count"} give "dinos[0].count".
    std::string path;
    for (const Frame& frame : frames_) {
      if (frame.isArray) {
        path += "[" + std::to_string(frame.elements) + "]";
      } else if (!frame.key.empty()) {
        path += (path.empty() ? "" : ".") + frame.key;
      }
    }
    return path;
  }

 private:
  struct Frame {
    bool isArray;
    std::string key;
    std::size_t elements;
  };

  void CountElement() {
    if (!frames_.empty() && frames_.back().isArray) {
      ++frames_.back().elements;
    }
  }

  std::vector<Frame> frames_;
};

// Where a parse fails that the parser reports without a position. Only for
// that error: following the position means parsing with a callback, for
// which the library looks through an array at the end of each object in it,
// a cost that grows with the square of the number of classes.
std::string PathOfFailure(std::string_view text) {
  // The second parse is expected to fail the same way. If it succeeds instead, an empty path is
  // returned and the message carries no position.
  ParsePosition position;
  try {
    [[maybe_unused]] const json document = json::parse(
        text,
        [&position](int /*depth*/, json::parse_event_t event, json& parsed) { return position.Follow(event, parsed); });
  } catch (const json::exception&) {
    return position.Path();
  }
  return {};
}

// A parse_error already carries its own position. Any other library exception, such as a number
// out of a double's range, is reparsed with the callback so the message can start with the member
// path. Only a failing document pays that cost.
json ParseJson(std::string_view text) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& error) {
    // The parser's own text gives the line and column.
    throw std::invalid_argument(std::string("not valid JSON: ") + error.what());
  } catch (const json::exception& error) {
    const std::string path = PathOfFailure(text);
    throw std::invalid_argument((path.empty() ? std::string() : path + ": ") + "not valid JSON: " + error.what());
  }
}

}  // namespace

// Sums the group counts. For a description from ParseWorldDescription, the sum is at most
// kMaxWorldCreatures.
int CreatureCount(const WorldDescription& world) {
  int count = 0;
  for (const DinoGroup& group : world.dinos) {
    count += group.count;
  }
  return count;
}

// Built once on first use and shared by every later call.
const std::vector<std::string>& BuiltInKinds() {
  static const std::vector<std::string> kinds{"ruzadar", "ruzadar-child", "raptor"};
  return kinds;
}

// The order matters: classes are read before dinos because both share `kinds`, and a dino group
// may name a class declared in the file.
WorldDescription ParseWorldDescription(std::string_view text) {
  const json document = ParseJson(text);
  if (!document.is_object()) {
    throw std::invalid_argument("expected a JSON object");
  }
  RejectUnknownMembers(document, "", {"classes", "dinos", "players"});
  NameSet kinds(BuiltInKinds().begin(), BuiltInKinds().end());
  WorldDescription world;
  world.classes = ReadClasses(document, kinds);
  world.dinos = ReadDinos(document, kinds);
  world.players = ReadPlayers(document);
  return world;
}

// All three arrays are always written, even when empty, which the reader treats the same as
// absent. A group's `values` is left out when empty, but `count` is always written. The output
// uses two-space indentation and ends with a newline.
std::string WorldDescriptionJson(const WorldDescription& world) {
  const auto doubles = [](const std::vector<std::pair<std::string, double>>& values) {
    json object = json::object();
    for (const auto& [name, value] : values) {
      object[name] = ValueJson(value);
    }
    return object;
  };
  json document = json::object();
  json& classes = document["classes"] = json::array();
  for (const ClassDescription& cls : world.classes) {
    classes.push_back({{"kind", cls.kind},
                       {"name", cls.name},
                       {"blueprint", cls.blueprint},
                       {"parent", cls.parent},
                       {"properties", doubles(cls.properties)},
                       {"defaults", doubles(cls.defaults)}});
  }
  json& dinos = document["dinos"] = json::array();
  for (const DinoGroup& group : world.dinos) {
    json entry{{"kind", group.kind}, {"count", group.count}};
    if (!group.values.empty()) {
      entry["values"] = doubles(group.values);
    }
    dinos.push_back(std::move(entry));
  }
  json& players = document["players"] = json::array();
  for (const PlayerDescription& player : world.players) {
    players.push_back({{"name", PlayerNameJson(player.name)}, {"admin", player.admin}});
  }
  return document.dump(2) + "\n";
}

// A directory is refused even when the stream opens on it. The file is read in binary so the
// parser sees its bytes unchanged.
WorldDescription LoadWorldDescription(const std::filesystem::path& file) {
  std::error_code error;
  std::ifstream in(file, std::ios::binary);
  if (!in || std::filesystem::is_directory(file, error)) {
    throw std::invalid_argument(file.string() + ": cannot read the world file");
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    WorldDescription world = ParseWorldDescription(text);
    world.origin = file.string();
    return world;
  } catch (const std::invalid_argument& refused) {
    throw std::invalid_argument(file.string() + ": " + refused.what());
  }
}

}  // namespace simserver
