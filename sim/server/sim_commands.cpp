// The `sim.` commands. Every argument is checked before anything changes,
// so a mistake answers one line and leaves the game as it was.
#include "sim/server/sim_commands.h"

#include <array>
#include <stdexcept>

#include "sim/engine/engine.h"
#include "sim/host/sim_host.h"
#include "sim/server/command_line.h"

namespace simserver {
namespace {

// Arguments that do not fit the command: answered with its usage line.
struct WrongArguments {};

// The operator's short names of the Ruzadar's evolution properties.
struct PropertyName {
  // What an operator types after sim.set or sim.fault reflection; sim.get prints these names too.
  std::string_view shortName;
  // The property name passed to sim::GetActorDouble and sim::SetActorDouble.
  std::string_view engineName;
};
// sim.get prints the properties in this order.
constexpr std::array<PropertyName, 4> kProperties{{
    {"progress", sim::content::kEvolveAmountPerSurge},
    {"interval", sim::content::kEvolveSurgeInterval},
    {"chance", sim::content::kEvolveSurgeChance},
    {"healing", sim::content::kEvolveSurgeHealAmount},
}};

// The reply when a player received no message, or when a console line ran with no controller.
constexpr std::string_view kNoReply = "(no reply)";
constexpr int kDefaultLogLines = 20;

// An exact, case-sensitive match. An unknown name throws invalid_argument, which Execute turns
// into the reply text rather than the usage line.
std::string_view EngineProperty(std::string_view shortName) {
  for (const PropertyName& property : kProperties) {
    if (property.shortName == shortName) {
      return property.engineName;
    }
  }
  throw std::invalid_argument("unknown property: " + Printable(shortName) + " (progress, interval, chance or healing)");
}

// Throws invalid_argument on text that ParseInt rejects; Execute returns the exception's message
// as the reply.
int RequireInt(std::string_view text) {
  const std::optional<int> value = ParseInt(text);
  if (!value) {
    throw std::invalid_argument("bad number: " + Printable(text));
  }
  return *value;
}

double RequireDouble(std::string_view text) {
  const std::optional<double> value = ParseDouble(text);
  if (!value) {
    throw std::invalid_argument("bad number: " + Printable(text));
  }
  return *value;
}

// Arguments past the ones a command takes are a mistake too.
void RequireWords(const CommandLine& line, std::size_t least, std::size_t most) {
  // For example, RequireWords(line, 2, 3) accepts "sim.spawn dodo" and "sim.spawn dodo 5". A bare
  // "sim.spawn", or a line with four words, throws WrongArguments, and Run answers that with the
  // usage line.
  if (line.WordCount() < least || line.WordCount() > most) {
    throw WrongArguments{};
  }
}

// JoinIds("spawned", {4, 5}) gives "spawned 4 5"; with no ids it gives the prefix alone.
std::string JoinIds(std::string_view prefix, const std::vector<int>& ids) {
  std::string text(prefix);
  for (const int id : ids) {
    text += " " + std::to_string(id);
  }
  return text;
}

// What a player received, one line per message, colours first.
std::string DescribeMessages(const std::vector<sim::PlayerMessage>& messages) {
  if (messages.empty()) {
    return std::string(kNoReply);
  }
  std::string text;
  for (const sim::PlayerMessage& message : messages) {
    if (!text.empty()) {
      text += '\n';
    }
    // Each line is the four colour components in R, G, B, A order, separated by commas, then a
    // space and the message text.
    text += FormatShort(message.color.R) + "," + FormatShort(message.color.G) + "," + FormatShort(message.color.B) +
            "," + FormatShort(message.color.A) + " " + message.text;
  }
  return text;
}

}  // namespace

bool SimCommands::IsSimCommand(std::string_view line) {
  // Only the first word is tested, and case is ignored, so "SIM.spawn" counts as a sim command.
  return StartsWithIgnoringCase(CommandLine(line).Word(0), "sim.");
}

// Any exception becomes the reply text, so a failing command reaches neither the console nor RCON
// as an exception.
std::string SimCommands::Execute(std::string_view text) {
  try {
    return Run(CommandLine(text));
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "failed with an exception that is not a std::exception";
  }
}

std::string SimCommands::Run(const CommandLine& line) {
  const std::string_view word = line.Word(0);
  // The command name is compared ignoring case, and the first entry in table order that matches
  // runs.
  for (const CommandSpec& command : CommandTable()) {
    if (EqualsIgnoringCase(word, command.name)) {
      try {
        return (this->*command.run)(line);
      } catch (const WrongArguments&) {
        return "usage: " + std::string(command.usage);
      }
    }
  }
  return "unknown command: " + Printable(word);
}

std::string SimCommands::Help(const CommandLine& line) {
  // Lists the usage lines in table order, one per line.
  RequireWords(line, 1, 1);
  std::string help;
  for (const CommandSpec& command : CommandTable()) {
    help += (help.empty() ? "" : "\n") + std::string(command.usage);
  }
  return help;
}

std::string SimCommands::Spawn(const CommandLine& line) {
  // The kind, the count and the world's room are all checked before game_.Spawn runs, so a refused
  // spawn creates nothing.
  RequireWords(line, 2, 3);
  game_.RequireKind(line.Word(1));
  const int count = line.WordCount() == 3 ? RequireInt(line.Word(2)) : 1;
  if (count < 1 || count > kMaxSpawnCount) {
    throw std::invalid_argument("count must be from 1 to " + std::to_string(kMaxSpawnCount));
  }
  // A world past what a world file may hold would save as one no server
  // can start from.
  if (game_.CreaturesInWorld() + static_cast<std::size_t>(count) > static_cast<std::size_t>(kMaxWorldCreatures)) {
    throw std::invalid_argument("the world holds at most " + std::to_string(kMaxWorldCreatures) +
                                " creatures; it has " + std::to_string(game_.CreaturesInWorld()));
  }
  const Game::SpawnResult spawned = game_.Spawn(line.Word(1), count);
  std::string reply = JoinIds("spawned", spawned.ids);
  // The failure is reported against the last id in the list, and the ids are still listed as
  // spawned.
  if (!spawned.beginPlayError.empty()) {
    reply += "\nBeginPlay of " + std::to_string(spawned.ids.back()) + " failed: " + spawned.beginPlayError;
  }
  return reply;
}

std::string SimCommands::Get(const CommandLine& line) {
  RequireWords(line, 2, 2);
  const int id = RequireInt(line.Word(1));
  const Game::Creature& creature = game_.Actor(id);
  std::string reply = std::to_string(id) + " " + creature.kind;
  // Each property is read on its own, so a property missing from the class shows "-" instead of
  // failing the whole reply. Only invalid_argument is caught here; any other exception ends the
  // command through Execute.
  for (const PropertyName& property : kProperties) {
    std::string value = "-";
    try {
      value = FormatExact(sim::GetActorDouble(creature.actor, property.engineName));
    } catch (const std::invalid_argument&) {
      // the class lacks the property
    }
    reply += " " + std::string(property.shortName) + "=" + value;
  }
  return reply;
}

std::string SimCommands::Set(const CommandLine& line) {
  // The actor lookup, the property name and the value are all checked before SetActorDouble runs,
  // so any mistake leaves the creature unchanged.
  RequireWords(line, 4, 4);
  const Game::Creature& creature = game_.Actor(RequireInt(line.Word(1)));
  const std::string_view property = EngineProperty(line.Word(2));
  const double value = RequireDouble(line.Word(3));
  sim::SetActorDouble(creature.actor, property, value);
  return "ok";
}

std::string SimCommands::Destroy(const CommandLine& line) {
  RequireWords(line, 2, 2);
  game_.Destroy(RequireInt(line.Word(1)));
  return "ok";
}

std::string SimCommands::World(const CommandLine& line) {
  RequireWords(line, 2, 2);
  // These subcommands are case-sensitive, unlike the command name.
  if (line.Word(1) == "create") {
    game_.CreateWorld();
  } else if (line.Word(1) == "destroy") {
    game_.DestroyWorld();
  } else {
    throw WrongArguments{};
  }
  return "ok";
}

std::string SimCommands::Plugin(const CommandLine& line) {
  RequireWords(line, 2, 2);
  if (line.Word(1) != "check") {
    throw WrongArguments{};
  }
  return plugins_.CheckForUpdates();
}

std::optional<std::string> SimCommands::RunGameCommand(std::string_view text) {
  // Returns nullopt for anything other than SaveWorld, which leaves the line to the caller. A
  // failed save becomes the reply instead of an exception.
  if (!EqualsIgnoringCase(CommandLine(text).Word(0), "SaveWorld")) {
    return std::nullopt;
  }
  try {
    game_.Save(saveFile_);
  } catch (const std::exception& error) {
    return std::string("World not saved: ") + error.what();
  }
  return "World Saved";
}

std::string SimCommands::Player(const CommandLine& line) {
  RequireWords(line, 3, 3);
  const std::string_view role = line.Word(2);
  // The role is case-sensitive; only "admin" sets the admin flag.
  if (role != "admin" && role != "player") {
    throw WrongArguments{};
  }
  game_.SetPlayer(std::string(line.Word(1)), role == "admin");
  return "ok";
}

std::string SimCommands::Chat(const CommandLine& line) {
  // A chat line needs a name and at least one word. RestFrom(2) keeps the rest of the line as
  // typed.
  if (line.WordCount() < 3) {
    throw WrongArguments{};
  }
  AShooterPlayerController* player = game_.Player(std::string(line.Word(1)));
  // The messages are cleared first, so the reply shows only what this line produced.
  sim::ClearPlayerMessages(player);
  switch (sim::SendChatMessage(player, line.RestFrom(2))) {
    case sim::ChatOutcome::kDropped:
      return "(dropped: within one second of " + Printable(line.Word(1)) + "'s previous chat line)";
    case sim::ChatOutcome::kNoCommand:
      return "unknown command: " + Printable(line.Word(2));
    case sim::ChatOutcome::kCommandRan:
      // kCommandRan falls through to describe the messages the command sent to the player.
      break;
  }
  return DescribeMessages(sim::PlayerMessages(player));
}

std::string SimCommands::Console(const CommandLine& line) {
  if (line.WordCount() < 3) {
    throw WrongArguments{};
  }
  // "-" runs the line with a null controller.
  AShooterPlayerController* player = line.Word(1) == "-" ? nullptr : game_.Player(std::string(line.Word(1)));
  if (player != nullptr) {
    sim::ClearPlayerMessages(player);
  }
  if (!sim::DispatchConsoleCommand(player, line.RestFrom(2))) {
    return "unknown command: " + Printable(line.Word(2));
  }
  // A null controller has nobody to receive a reply.
  return player == nullptr ? std::string(kNoReply) : DescribeMessages(sim::PlayerMessages(player));
}

std::string SimCommands::Log(const CommandLine& line) {
  RequireWords(line, 1, 2);
  // A count of 0 is allowed and answers "(no log lines)".
  const int count = line.WordCount() == 2 ? RequireInt(line.Word(1)) : kDefaultLogLines;
  if (count < 0) {
    throw std::invalid_argument("bad number: " + Printable(line.Word(1)));
  }
  const std::vector<sim::LogRecord> records = sim::LogLines();
  // (std::min): <windows.h> defines min as a macro.
  const std::size_t first = records.size() - (std::min)(records.size(), static_cast<std::size_t>(count));
  std::string text;
  for (std::size_t i = first; i < records.size(); ++i) {
    text += (text.empty() ? "" : "\n") + records[i].line;
  }
  return text.empty() ? "(no log lines)" : text;
}

std::string SimCommands::Fault(const CommandLine& line) {
  // Each action takes a different number of words, so RequireWords runs inside each branch.
  const std::string_view action = line.Word(1);
  if (action == "readonly" || action == "inaccessible" || action == "restore") {
    RequireWords(line, 3, 3);
    const int id = RequireInt(line.Word(2));
    if (action == "readonly") {
      faults_.MakeReadOnly(id);
    } else if (action == "inaccessible") {
      faults_.MakeInaccessible(id);
    } else {
      faults_.Restore(id);
    }
  } else if (action == "reflection") {
    RequireWords(line, 4, 4);
    // Both the kind and the property name are checked before faults_ changes.
    game_.RequireKind(line.Word(2));
    faults_.BreakReflection(std::string(line.Word(2)), std::string(EngineProperty(line.Word(3))));
  } else if (action == "sender") {
    RequireWords(line, 2, 2);
    faults_.MakeMessageSenderThrow();
  } else if (action == "clear") {
    RequireWords(line, 2, 2);
    faults_.ClearAll();
  } else {
    throw WrongArguments{};
  }
  return "ok";
}

const std::vector<SimCommands::CommandSpec>& SimCommands::CommandTable() {
  // A function-local static built on first use. Its order is both the lookup order in Run and the
  // order of the sim.help listing.
  static const std::vector<CommandSpec> commands{
      {"sim.spawn", "sim.spawn <kind> [count]", &SimCommands::Spawn},
      {"sim.get", "sim.get <id>", &SimCommands::Get},
      {"sim.set", "sim.set <id> <progress|interval|chance|healing> <value>", &SimCommands::Set},
      {"sim.destroy", "sim.destroy <id>", &SimCommands::Destroy},
      {"sim.world", "sim.world <create|destroy>", &SimCommands::World},
      {"sim.plugin", "sim.plugin check", &SimCommands::Plugin},
      {"sim.player", "sim.player <name> <admin|player>", &SimCommands::Player},
      {"sim.chat", "sim.chat <name> <line>", &SimCommands::Chat},
      {"sim.console", "sim.console <name|-> <line>", &SimCommands::Console},
      {"sim.log", "sim.log [n]", &SimCommands::Log},
      {"sim.fault",
       "sim.fault <readonly <id>|inaccessible <id>|restore <id>|reflection <kind> <property>|sender|clear>",
       &SimCommands::Fault},
      {"sim.help", "sim.help", &SimCommands::Help},
  };
  return commands;
}

}  // namespace simserver
