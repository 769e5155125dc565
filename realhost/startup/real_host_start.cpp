// Runs what the host's DllMain and ArkBaseApi::Init do before the game
// starts, minus the offset cache: the names come from the caller, who serves
// them (the simulated engine), instead of a cache downloaded for the game's
// executable. Init then installs the host's hooks, a step of its own here.
#include "realhost/startup/real_host_start.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include <API/ARK/Ark.h>
#include <Logger/Logger.h>

#include "Ark/ArkBaseApi.h"
#include "Ark/HooksImpl.h"
#include "Commands.h"
#include "Offsets.h"
#include "PluginManager/PluginManager.h"

namespace {

void Report(const char* what, char* error, std::size_t errorSize) {
  std::snprintf(error, errorSize, "%s", what);
}

AsaApi::Commands& HostCommands() {
  return dynamic_cast<AsaApi::Commands&>(*API::game_api->GetCommands());
}

}  // namespace

extern "C" bool RealHostStart(const RealHostEngineName* names, std::size_t count, char* error, std::size_t errorSize) {
  try {
    Log::Get().Init("API");
    API::game_api = std::make_unique<API::ArkBaseApi>();
    std::unordered_map<std::string, intptr_t> offsets;
    std::unordered_map<std::string, BitField> bitFields;
    for (std::size_t index = 0; index < count; ++index) {
      const RealHostEngineName& row = names[index];
      if (row.kind == kRealHostBitField) {
        bitFields.emplace(row.name,
                          BitField{static_cast<DWORD64>(row.offset), row.bitPosition, row.bitCount, row.length});
      } else {
        offsets.emplace(row.name, static_cast<intptr_t>(row.offset));
      }
    }
    API::Offsets::Get().Init(std::move(offsets), std::move(bitFields));
    return true;
  } catch (const std::exception& thrown) {
    Report(thrown.what(), error, errorSize);
  } catch (...) {
    Report("an exception that is not a std::exception", error, errorSize);
  }
  return false;
}

extern "C" void RealHostInitHooks() {
  AsaApi::InitHooks();
}

extern "C" bool RealHostRconCommand(void* connection, std::int32_t requestId, const wchar_t* line) {
  RCONPacket packet{};
  packet.Id = requestId;
  packet.Body = FString(line);
  return HostCommands().CheckRconCommands(static_cast<RCONClientConnection*>(connection), &packet, nullptr);
}

extern "C" bool RealHostIsPluginLoaded(const char* name) {
  return API::PluginManager::Get().IsPluginLoaded(name);
}
