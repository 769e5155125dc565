// The host's everyday utilities: the live world, the engine's class path
// text (under IApiUtils::GetClassBlueprint), and one shared messaging manager
// per plugin module file name that records what each player is sent.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <API/ARK/Ark.h>
#include "sim/engine/engine.h"
#include "sim/engine/engine_state.h"
#include "sim/engine/host_call_scope.h"
#include "sim/engine/text_conversion.h"
#include "sim/host/class_reference.h"
#include "sim/host/host_reset.h"
#include "sim/host/sim_host.h"

namespace sim {
namespace {

// A host call told to fail, with a standard exception or with something else.
class ThrowingFault {
 public:
  explicit ThrowingFault(const char* message) : message_(message) {}
  void SetStandard(bool on) { standard_.store(on); }
  void SetNonStandard(bool on) { nonStandard_.store(on); }
  void RaiseIfArmed() const {
    if (standard_.load()) {
      throw std::runtime_error(message_);
    }
    if (nonStandard_.load()) {
      throw NonStandardFailure{};
    }
  }

 private:
  const char* message_;
  std::atomic<bool> standard_{false};
  std::atomic<bool> nonStandard_{false};
};

ThrowingFault& SenderFault() {
  static ThrowingFault* const fault = new ThrowingFault("Server message could not be sent");
  return *fault;
}

ThrowingFault& BlueprintFault() {
  static ThrowingFault* const fault = new ThrowingFault("Class Blueprint text is unavailable");
  return *fault;
}

// Class path texts set by SetClassReferenceText.
class ReferenceOverrides {
 public:
  void Set(UClass* cls, std::wstring text) {
    std::lock_guard<std::mutex> lock(mutex_);
    texts_[cls] = std::move(text);
  }
  std::optional<std::wstring> Find(UClass* cls) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = texts_.find(cls);
    return found != texts_.end() ? std::optional<std::wstring>(found->second) : std::nullopt;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    texts_.clear();
  }

 private:
  std::mutex mutex_;
  std::map<UClass*, std::wstring> texts_;
};

ReferenceOverrides& TheReferenceOverrides() {
  static ReferenceOverrides* const overrides = new ReferenceOverrides();
  return *overrides;
}

// The text the engine gives as the class's object path: the Blueprint text
// the sim keeps for the class, without its "Blueprint'...'" wrapping, with
// the "_C" every generated class name carries.
std::wstring ClassReferenceText(UClass* cls) {
  if (std::optional<std::wstring> text = TheReferenceOverrides().Find(cls)) {
    return *text;
  }
  const std::wstring text = ClassBlueprintText(cls);
  static constexpr std::wstring_view kOpen = L"Blueprint'";
  if (text.empty()) {
    return text;
  }
  return text.substr(kOpen.size(), text.size() - kOpen.size() - 1) + L"_C";
}

class SimMessagingManager final : public MessagingManager {
 public:
  explicit SimMessagingManager(std::string pluginPath) : pluginPath_(std::move(pluginPath)) {}

 protected:
  void SendChatMessage_Impl(AShooterPlayerController*, const FString&, const FString&) override {
    throw std::logic_error("sim: chat messages to players are not simulated");
  }

  void SendNotification_Impl(AShooterPlayerController*, FLinearColor, float, float, UTexture2D*,
                             const FString&) override {
    throw std::logic_error("sim: notifications to players are not simulated");
  }

  void SendServerMessage_Impl(AShooterPlayerController* player, FLinearColor color, const FString& message) override {
    const HostCallScope scope;
    SenderFault().RaiseIfArmed();
    if (!IsPlayer(player)) {
      std::fprintf(stderr, "SendServerMessage: 0x%llx is not a connected player\n",
                   static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(player)));
      throw std::invalid_argument("SendServerMessage: not a connected player");
    }
    TheEngine().players.Record(player, PlayerMessage{pluginPath_, color, message.ToStringUTF8()});
  }

 private:
  std::string pluginPath_;
};

class ApiUtils final : public AsaApi::IApiUtils {
 public:
  UWorld* GetWorld() const override {
    const HostCallScope scope;
    return sim::CurrentWorld();
  }

  // The simulated game has neither a game mode nor an RCON cheat manager,
  // and is ready once it runs.
  AShooterGameMode* GetShooterGameMode() const override { return nullptr; }
  AsaApi::ServerStatus GetStatus() const override { return AsaApi::ServerStatus::Ready; }
  UShooterCheatManager* GetCheatManager() const override { return nullptr; }

  void Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    senders_.clear();
    ownSenders_.clear();
    defaultLost_ = false;
  }

  // The host's readiness check of its managers with DefaultMessaging set.
  void UseDefaultMessaging(const std::string& name) {
    if (name != "AsaApiUtilsMod") {
      return;
    }
    HostLogger()->warn(
        "[OPTIONAL MOD MISSING] 'AsaApiUtils' (Mod ID: 955333) not available for 'Default'. Falling back to default "
        "messaging system. Reason: The 'AsaApiUtils' singleton could not be found. Please verify that the mod is "
        "installed correctly");
    HostLogger()->warn("[OPTIONAL] Download: https://www.curseforge.com/ark-survival-ascended/mods/asa-api-utils");
    std::lock_guard<std::mutex> lock(mutex_);
    defaultLost_ = true;
  }

 private:
  // The plugin's own manager when it set one; else the host's default, here
  // one per plugin module file name (made on first use) that records which
  // plugin sent what. With the default erased there is none: the real host
  // then reads past the end of its table, which came back null.
  std::shared_ptr<MessagingManager> GetMessagingManagerInternal(const FString& forPlugin) const override {
    const HostCallScope scope;
    const std::wstring key(*forPlugin, static_cast<std::size_t>(forPlugin.Len()));
    std::lock_guard<std::mutex> lock(mutex_);
    if (const auto own = ownSenders_.find(key); own != ownSenders_.end()) {
      return own->second;
    }
    if (defaultLost_) {
      return nullptr;
    }
    std::shared_ptr<MessagingManager>& sender = senders_[key];
    if (!sender) {
      sender = std::make_shared<SimMessagingManager>(forPlugin.ToStringUTF8());
    }
    return sender;
  }

  // Players have no platform ids here.
  AShooterPlayerController* FindPlayerFromEOSID_Internal(const FString&) const override { return nullptr; }

  void SetMessagingManagerInternal(const FString& forPlugin, std::shared_ptr<MessagingManager> manager) override {
    const HostCallScope scope;
    if (manager == nullptr) {
      throw std::invalid_argument("MessagingManager cannot be null");
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ownSenders_[std::wstring(*forPlugin, static_cast<std::size_t>(forPlugin.Len()))] = std::move(manager);
  }

  mutable std::mutex mutex_;
  mutable std::map<std::wstring, std::shared_ptr<MessagingManager>> senders_;
  std::map<std::wstring, std::shared_ptr<MessagingManager>> ownSenders_;
  bool defaultLost_ = false;
};

ApiUtils& TheApiUtils() {
  static ApiUtils* const utils = new ApiUtils();
  return *utils;
}

}  // namespace

void SetDefaultMessaging(const std::string& name) {
  TheApiUtils().UseDefaultMessaging(name);
}

void MakeMessageSenderThrow(bool on) {
  SenderFault().SetStandard(on);
}

void MakeMessageSenderThrowNonStandard(bool on) {
  SenderFault().SetNonStandard(on);
}

void MakeClassBlueprintThrow(bool on) {
  BlueprintFault().SetStandard(on);
}

void MakeClassBlueprintThrowNonStandard(bool on) {
  BlueprintFault().SetNonStandard(on);
}

FString* ClassToStringReference(FString* result, TSubclassOf<UObject>* forClass) {
  BlueprintFault().RaiseIfArmed();
  UClass* cls = forClass != nullptr ? forClass->uClass : nullptr;
  if (cls == nullptr) {
    *result = FString();
    return result;
  }
  const std::wstring reference = ClassReferenceText(cls);
  *result = FString(static_cast<std::int32_t>(reference.size()), reference.data());
  return result;
}

void SetClassReferenceText(UClass* cls, std::wstring text) {
  TheReferenceOverrides().Set(cls, std::move(text));
}

void ResetApiUtils() {
  TheReferenceOverrides().Clear();
  for (ThrowingFault* fault : {&SenderFault(), &BlueprintFault()}) {
    fault->SetStandard(false);
    fault->SetNonStandard(false);
  }
  TheApiUtils().Reset();
}

}  // namespace sim

AsaApi::IApiUtils& APIENTRY AsaApi::GetApiUtils() {
  return sim::TheApiUtils();
}
