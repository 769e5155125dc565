#include "sim/server/plugin_commands.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <API/ARK/Ark.h>
#include "sim/host/sim_host.h"
#include "sim/server/command_line.h"

namespace simserver {
namespace {

constexpr const char* kRconSendMessage = "RCONClientConnection.SendMessage(int,int,FString&)";

// The plugin's name: the line's second space-separated word.
std::string PluginName(const FString& line) {
  const std::string text = line.ToStringUTF8();
  const CommandLine words(text);
  return words.WordCount() > 1 ? std::string(words.Word(1)) : std::string();
}

// Why `name` cannot be a plugin's name, or nothing. A plugin is named by
// its folder in ArkApi/Plugins and nothing else: a path (separators, "..",
// a drive) would let anyone who reaches RCON load a module from anywhere.
// A name that an echo would have to escape (a control character, a byte
// that is not UTF-8, a backslash: Windows' separator) is no folder an
// operator made, and refusing it keeps every name the host repeats
// printable.
std::optional<std::string> NameRefusal(std::string_view name) {
  const bool plain =
      name != "." && name != ".." && name.find_first_of("/:") == std::string_view::npos && Printable(name) == name;
  if (plain) {
    return std::nullopt;
  }
  return Printable(name) + " is not a plugin's folder name (the plain name of a folder in ArkApi/Plugins)";
}

std::string LoadPlugin(PluginHost& plugins, const FString& line) {
  const std::string name = PluginName(line);
  if (name.empty()) {
    return "Plugin not found";
  }
  if (const std::optional<std::string> refusal = NameRefusal(name)) {
    sim::HostLogger()->warn("(API::ArkBaseApi::LoadPlugin) {}", *refusal);
    return "Failed to load plugin - " + *refusal;
  }
  try {
    plugins.Load(name);
  } catch (const std::exception& error) {
    sim::HostLogger()->warn("(API::ArkBaseApi::LoadPlugin) {}", error.what());
    return std::string("Failed to load plugin - ") + error.what();
  }
  sim::HostLogger()->info("Loaded plugin - {}", name);
  return "Successfully loaded plugin";
}

std::string UnloadPlugin(PluginHost& plugins, const FString& line) {
  const std::string name = PluginName(line);
  if (name.empty()) {
    return "Plugin not found";
  }
  if (const std::optional<std::string> refusal = NameRefusal(name)) {
    sim::HostLogger()->warn("(API::ArkBaseApi::UnloadPlugin) {}", *refusal);
    return "Failed to unload plugin - " + *refusal;
  }
  try {
    plugins.Unload(name);
  } catch (const std::exception& error) {
    sim::HostLogger()->warn("(API::ArkBaseApi::UnloadPlugin) {}", error.what());
    return std::string("Failed to unload plugin - ") + error.what();
  }
  sim::HostLogger()->info("Unloaded plugin - {}", name);
  return "Successfully unloaded plugin";
}

using Command = std::string (*)(PluginHost&, const FString&);

void RegisterOnConsoleAndRcon(const char* name, Command command, PluginHost& plugins) {
  AsaApi::ICommands& commands = AsaApi::GetCommands();
  commands.AddConsoleCommand(FString(name), [&plugins, command](APlayerController* player, FString* line, bool) {
    const FString reply = FString::FromStringUTF8(command(plugins, *line));
    AsaApi::GetApiUtils().GetMessagingManager()->SendServerMessage(reinterpret_cast<AShooterPlayerController*>(player),
                                                                   FLinearColor(0, 1, 0, 1), L"{}", *reply);
  });
  commands.AddRconCommand(FString(name),
                          [&plugins, command](RCONClientConnection* connection, RCONPacket* packet, UWorld*) {
                            FString reply = FString::FromStringUTF8(command(plugins, packet->Body));
                            using Send = void (*)(RCONClientConnection*, int, int, FString*);
                            reinterpret_cast<Send>(GetAddress(kRconSendMessage))(connection, packet->Id, 0, &reply);
                          });
}

}  // namespace

void RegisterPluginCommands(PluginHost& plugins) {
  RegisterOnConsoleAndRcon("plugins.load", &LoadPlugin, plugins);
  RegisterOnConsoleAndRcon("plugins.unload", &UnloadPlugin, plugins);
}

}  // namespace simserver
