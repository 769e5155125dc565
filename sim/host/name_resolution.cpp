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
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <API/ARK/Ark.h>
#include "sim/engine/engine.h"
#include "sim/engine/host_call_scope.h"
#include "sim/host/served_names.h"
#include "sim/host/sim_host.h"
#include "sim/host/unknown_names.h"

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

std::size_t FunctionIndex(std::string_view name) {
  const auto& functions = ResolvedFunctions();
  for (std::size_t index = 0; index < functions.size(); ++index) {
    if (functions[index].name == name) {
      return index;
    }
  }
  return functions.size();
}

// Which names were asked for: a flag per served name (every engine call
// the plugin makes through the host asks again, so this stays cheap), and
// the names nobody serves, which end the request anyway.
class RequestedNames {
 public:
  RequestedNames() {
    std::size_t at = 0;
    for (const ResolvedFunction& function : ResolvedFunctions()) {
      rows_[at++].name = function.name;
    }
    for (const ServedField& field : kServedFields) {
      rows_[at++].name = field.name;
    }
    for (const ServedField& field : kServedBitFields) {
      rows_[at++].name = field.name;
    }
  }

  void AddServed(std::string_view name) {
    for (Row& row : rows_) {
      if (row.name == name) {
        row.requested.store(true, std::memory_order_relaxed);
        return;
      }
    }
    AddUnserved(name);
  }
  void AddUnserved(std::string_view name) {
    std::lock_guard<std::mutex> lock(mutex_);
    unserved_.emplace(name);
  }
  void AddFunction(std::size_t index) { rows_[index].requested.store(true, std::memory_order_relaxed); }
  std::vector<std::string> List() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::set<std::string> names = unserved_;
    for (const Row& row : rows_) {
      if (row.requested.load(std::memory_order_relaxed)) {
        names.emplace(row.name);
      }
    }
    return {names.begin(), names.end()};
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    unserved_.clear();
    for (Row& row : rows_) {
      row.requested.store(false, std::memory_order_relaxed);
    }
  }

 private:
  struct Row {
    std::string_view name;
    std::atomic<bool> requested{false};
  };
  // Functions first, in served order, so a function's row is its index.
  static constexpr std::size_t kRows = kResolvedFunctionCount + std::size(kServedFields) + std::size(kServedBitFields);
  std::array<Row, kRows> rows_;
  std::mutex mutex_;
  std::set<std::string> unserved_;
};

RequestedNames& TheRequestedNames() {
  static RequestedNames* const names = new RequestedNames();
  return *names;
}

}  // namespace

std::vector<std::string> RequestedEngineNames() {
  return TheRequestedNames().List();
}

void ForgetRequestedEngineNames() {
  TheRequestedNames().Clear();
}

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

// The caller's address names the plugin that asked, as the host's stack
// walk does; so these are never inlined into a caller.
[[gnu::noinline]] LPVOID GetAddress(const std::string& name) {
  const std::size_t index = sim::FunctionIndex(name);
  if (index == sim::kResolvedFunctionCount) {
    sim::TheRequestedNames().AddUnserved(name);
    return sim::UnknownFunction(name, __builtin_return_address(0));
  }
  sim::TheRequestedNames().AddFunction(index);
  if (sim::IsEngineNameHidden(name)) {
    return sim::UnknownFunction(name, __builtin_return_address(0));
  }
  return sim::ResolvedFunctions()[index].address;
}

// A field's address is the object's plus the field's offset, whatever the
// object: with a null object it is the offset itself.
[[gnu::noinline]] DWORD64 GetAddress(const void* base, const std::string& name) {
  sim::TheRequestedNames().AddServed(name);
  if (!sim::IsEngineNameHidden(name)) {
    for (const sim::ServedField& field : sim::kServedFields) {
      if (field.name == name) {
        return static_cast<DWORD64>(reinterpret_cast<std::uintptr_t>(base) + field.offset);
      }
    }
  }
  sim::UnknownField(name, __builtin_return_address(0));
}

namespace {

BitField LocateBitField(const void* base, const std::string& name, const void* caller) {
  sim::TheRequestedNames().AddServed(name);
  if (!sim::IsEngineNameHidden(name)) {
    for (const sim::ServedField& field : sim::kServedBitFields) {
      if (field.name == name) {
        return BitField{static_cast<DWORD64>(reinterpret_cast<std::uintptr_t>(base) + field.offset),
                        sim::AdminBitPosition(), 1, 1};
      }
    }
  }
  sim::UnknownBitField(name, caller);
}

}  // namespace

[[gnu::noinline]] BitField GetBitField(const void* base, const std::string& name) {
  return LocateBitField(base, name, __builtin_return_address(0));
}

[[gnu::noinline]] BitField GetBitField(LPVOID base, const std::string& name) {
  return LocateBitField(base, name, __builtin_return_address(0));
}
