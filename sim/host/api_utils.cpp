// The host's everyday utilities: the live world, class Blueprint text in
// engine memory, and one shared message sender per plugin module path that
// records what each player is sent.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "host/api_utils.h"
#include "sim/engine/engine.h"
#include "sim/engine/engine_state.h"
#include "sim/engine/host_call_scope.h"
#include "sim/engine/text_conversion.h"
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

class MessageSender final : public AsaApi::IMessageSender {
 public:
  explicit MessageSender(std::string pluginPath) : pluginPath_(std::move(pluginPath)) {}

  void SendServerMessage(AShooterPlayerController* player, FLinearColor color, const FString& message) override {
    const HostCallScope scope;
    SenderFault().RaiseIfArmed();
    if (!IsPlayer(player)) {
      std::fprintf(stderr, "SendServerMessage: 0x%llx is not a connected player\n",
                   static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(player)));
      throw std::invalid_argument("SendServerMessage: not a connected player");
    }
    const std::u16string_view units(*message, static_cast<std::size_t>(message.Len()));
    TheEngine().players.Record(player, PlayerMessage{pluginPath_, color, Utf16ToUtf8(units)});
  }

 private:
  std::string pluginPath_;
};

class ApiUtils final : public AsaApi::IApiUtils {
 public:
  UWorld* CurrentWorld() const override {
    const HostCallScope scope;
    return sim::CurrentWorld();
  }

  FString GetClassBlueprint(UClass* cls) const override {
    const HostCallScope scope;
    if (cls == nullptr) {
      std::fprintf(stderr, "GetClassBlueprint: null class\n");
      throw std::runtime_error("GetClassBlueprint: null class");
    }
    BlueprintFault().RaiseIfArmed();
    return FString(std::u16string_view(ClassBlueprintText(cls)));
  }

  std::shared_ptr<AsaApi::IMessageSender> GetMessageSender(const std::u16string& pluginModulePath) override {
    const HostCallScope scope;
    if (senderMissing_.load()) {
      return nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<AsaApi::IMessageSender>& sender = senders_[pluginModulePath];
    if (!sender) {
      sender = std::make_shared<MessageSender>(Utf16ToUtf8(pluginModulePath));
    }
    return sender;
  }

  void SetSenderMissing(bool on) { senderMissing_.store(on); }

  void Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    senders_.clear();
    senderMissing_.store(false);
  }

 private:
  std::mutex mutex_;
  std::map<std::u16string, std::shared_ptr<AsaApi::IMessageSender>> senders_;
  std::atomic<bool> senderMissing_{false};
};

ApiUtils& TheApiUtils() {
  static ApiUtils* const utils = new ApiUtils();
  return *utils;
}

}  // namespace

void MakeMessageSenderThrow(bool on) {
  SenderFault().SetStandard(on);
}

void MakeMessageSenderThrowNonStandard(bool on) {
  SenderFault().SetNonStandard(on);
}

void MakeMessageSenderMissing(bool on) {
  TheApiUtils().SetSenderMissing(on);
}

void MakeClassBlueprintThrow(bool on) {
  BlueprintFault().SetStandard(on);
}

void MakeClassBlueprintThrowNonStandard(bool on) {
  BlueprintFault().SetNonStandard(on);
}

void ResetApiUtils() {
  for (ThrowingFault* fault : {&SenderFault(), &BlueprintFault()}) {
    fault->SetStandard(false);
    fault->SetNonStandard(false);
  }
  TheApiUtils().Reset();
}

}  // namespace sim

AsaApi::IApiUtils& AsaApi::GetApiUtils() {
  return sim::TheApiUtils();
}
