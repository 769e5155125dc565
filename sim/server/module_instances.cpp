/*
 * Counts, per native module handle, how many holders have it open, in one process-wide map behind
 * a mutex. Each HoldModule is meant to be paired with one ReleaseModule. The release that brings a
 * count to zero erases the entry and returns true; releasing an unknown handle returns false.
 */
#include "sim/server/module_instances.h"

#include <map>
#include <mutex>

namespace simserver {
namespace {

class ModuleHoldings {
 public:
  void Hold(void* handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++holders_[handle];
  }
  bool Release(void* handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = holders_.find(handle);
    if (found == holders_.end() || --found->second > 0) {
      return false;
    }
    holders_.erase(found);
    return true;
  }
  std::size_t Holders(void* handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = holders_.find(handle);
    return found == holders_.end() ? 0 : found->second;
  }

 private:
  std::mutex mutex_;
  std::map<void*, std::size_t> holders_;
};

ModuleHoldings& TheModuleHoldings() {
  // Allocated once and never deleted, so it is never destroyed while static objects may still call
  // in.
  static ModuleHoldings* const holdings = new ModuleHoldings();
  return *holdings;
}

}  // namespace

void HoldModule(void* handle) {
  TheModuleHoldings().Hold(handle);
}

bool ReleaseModule(void* handle) {
  return TheModuleHoldings().Release(handle);
}

std::size_t ModuleHolders(void* handle) {
  return TheModuleHoldings().Holders(handle);
}

}  // namespace simserver
