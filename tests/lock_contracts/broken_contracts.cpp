// Breaks each kind of lock contract of support/thread_safety.h once. Clang's
// thread-safety analysis must refuse every one, in this order (the messages
// are in CMakeLists.txt); should the annotations ever expand to nothing under
// Clang, this file compiles and the check fails.
#include "support/thread_safety.h"

namespace probe {

BrackwaterKit::Mutex first;
BrackwaterKit::Mutex second BRACKWATER_ACQUIRED_AFTER(first);
int guarded BRACKWATER_GUARDED_BY(first) = 0;

void NeedsFirst() BRACKWATER_REQUIRES(first) {
  ++guarded;
}
void AvoidsFirst() BRACKWATER_EXCLUDES(first) {}

void WritesWithoutTheLock() {
  ++guarded;
}

void CallsWithoutTheLock() {
  NeedsFirst();
}

void CallsWhileHoldingIt() {
  const BrackwaterKit::MutexLock lock(first);
  AvoidsFirst();
}

void TakesThemOutOfOrder() {
  const BrackwaterKit::MutexLock inner(second);
  const BrackwaterKit::MutexLock outer(first);
}

void KeepsItPastTheEnd() {
  first.lock();
}

void TriesAndForgets() {
  if (first.try_lock()) {
    ++guarded;
  }
}

}  // namespace probe
