// GetAddress and GetBitField: every engine name the simulated host resolves
// (served_names.h), mapped to the simulation's functions and to offsets in
// its layouts.
//
// Each resolved function is reached through a counting thunk, so tests can
// tell which engine functions a plugin called and how often; calls the
// simulation makes internally are not counted.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include <API/ARK/Ark.h>
#include "sim/engine/engine.h"
#include "sim/engine/host_call_scope.h"
#include "sim/host/served_names.h"
#include "sim/host/sim_host.h"

namespace sim {
namespace {

constexpr std::size_t kResolvedFunctionCount = std::tuple_size_v<decltype(kServedFunctions)>;
std::array<std::atomic<std::uint64_t>, kResolvedFunctionCount> callCounts{};

template <std::size_t Index, auto Function>
struct Counted;

template <std::size_t Index, typename Result, typename... Args, Result (*Function)(Args...)>
struct Counted<Index, Function> {
  static_assert(Index < kResolvedFunctionCount);
  static Result Call(Args... args) {
    const HostCallScope scope;
    callCounts[Index].fetch_add(1, std::memory_order_relaxed);
    return Function(args...);
  }
};

// The weak-reference fault: -1 when off, otherwise how many more calls of
// "FWeakObjectPtr.Get(bool)" succeed before every further call throws.
std::atomic<std::int64_t> weakGetCallsBeforeFault{-1};
std::atomic<bool> weakGetFaultNonStandard{false};

template <typename Function>
void* Address(Function* function) {
  return reinterpret_cast<void*>(function);
}

struct ResolvedFunction {
  std::string_view name;
  void* address;
};

template <std::size_t Index, auto Native>
ResolvedFunction Resolve(ServedFunction<Native> served) {
  return {served.name, Address(&Counted<Index, Native>::Call)};
}

template <std::size_t... Index>
std::array<ResolvedFunction, kResolvedFunctionCount> ResolveAll(std::index_sequence<Index...>) {
  return {Resolve<Index>(std::get<Index>(kServedFunctions))...};
}

const std::array<ResolvedFunction, kResolvedFunctionCount>& ResolvedFunctions() {
  static const std::array<ResolvedFunction, kResolvedFunctionCount> functions =
      ResolveAll(std::make_index_sequence<kResolvedFunctionCount>());
  return functions;
}

[[noreturn]] void Unknown(const char* what, std::string_view name) {
  const std::string message = std::string(what) + " \"" + std::string(name) + "\"";
  std::fprintf(stderr, "%s\n", message.c_str());
  throw std::runtime_error(message);
}

std::size_t FunctionIndex(std::string_view name) {
  const auto& functions = ResolvedFunctions();
  for (std::size_t index = 0; index < functions.size(); ++index) {
    if (functions[index].name == name) {
      return index;
    }
  }
  return functions.size();
}

}  // namespace

UObject* GetWeakObjectUnlessBroken(FWeakObjectPtr* self, bool evenIfPendingKill) {
  std::int64_t remaining = weakGetCallsBeforeFault.load();
  while (remaining > 0 && !weakGetCallsBeforeFault.compare_exchange_weak(remaining, remaining - 1)) {
  }
  if (remaining == 0) {
    if (weakGetFaultNonStandard.load()) {
      throw NonStandardFailure{};
    }
    throw std::runtime_error("weak object table is unavailable");
  }
  return GetWeakObject(self, evenIfPendingKill);
}

std::uint64_t ResolvedCallCount(std::string_view functionName) {
  const std::size_t index = FunctionIndex(functionName);
  if (index == kResolvedFunctionCount) {
    throw std::invalid_argument("sim: no resolved function is named \"" + std::string(functionName) + "\"");
  }
  return callCounts[index].load(std::memory_order_relaxed);
}

void ResetResolvedCallCounts() {
  for (auto& count : callCounts) {
    count.store(0, std::memory_order_relaxed);
  }
}

void FailWeakObjectGet(std::uint64_t callsThatSucceed, bool nonStandard) {
  weakGetFaultNonStandard.store(nonStandard);
  weakGetCallsBeforeFault.store(static_cast<std::int64_t>(callsThatSucceed));
}

void ClearWeakObjectGetFault() {
  weakGetCallsBeforeFault.store(-1);
}

}  // namespace sim

LPVOID GetAddress(const std::string& name) {
  const std::size_t index = sim::FunctionIndex(name);
  if (index == sim::kResolvedFunctionCount) {
    sim::Unknown("GetAddress: unknown engine function", name);
  }
  return sim::ResolvedFunctions()[index].address;
}

DWORD64 GetAddress(const void* base, const std::string& name) {
  for (const sim::ServedField& field : sim::kServedFields) {
    if (field.name == name) {
      return static_cast<DWORD64>(reinterpret_cast<std::uintptr_t>(base) + field.offset);
    }
  }
  for (const sim::ServedField& field : sim::kServedBitFields) {
    if (field.name == name) {
      sim::Unknown("GetAddress: this is a bit field, locate it with GetBitField:", name);
    }
  }
  sim::Unknown("GetAddress: unknown engine field", name);
}

BitField GetBitField(const void* base, const std::string& name) {
  if (base == nullptr) {
    sim::Unknown("GetBitField: null object for", name);
  }
  for (const sim::ServedField& field : sim::kServedBitFields) {
    if (field.name == name) {
      return BitField{static_cast<DWORD64>(reinterpret_cast<std::uintptr_t>(base) + field.offset),
                      sim::AdminBitPosition(), 1, 1};
    }
  }
  sim::Unknown("GetBitField: unknown engine bit field", name);
}

BitField GetBitField(LPVOID base, const std::string& name) {
  return GetBitField(static_cast<const void*>(base), name);
}
