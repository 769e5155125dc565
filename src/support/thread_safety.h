// Lock contracts the compiler checks: a mutex and a scoped lock that Clang's
// thread-safety analysis understands, and the attributes that say which
// mutex guards what and which functions need it held. Clang builds with
// -Wthread-safety -Wthread-safety-beta turn a broken contract (data touched
// without its mutex, a REQUIRES function called without it, two mutexes taken
// against their declared order) into an error; other compilers ignore them.
//
// The macros carry the project's prefix: the host's headers and the
// libraries a build pulls in are free to define GUARDED_BY or REQUIRES their
// own way, and ours must neither clash with theirs nor silently take their
// meaning.
//
// Usage:
//   extern Mutex RegistryMutex;
//   extern Mutex ObservationMutex BRACKWATER_ACQUIRED_AFTER(RegistryMutex);
//   Registry registry BRACKWATER_GUARDED_BY(RegistryMutex);
//   void Touch() BRACKWATER_REQUIRES(RegistryMutex);
//   void Outside() BRACKWATER_EXCLUDES(RegistryMutex) { const MutexLock lock(RegistryMutex); Touch(); }
#pragma once

#include <mutex>

#if defined(__clang__)
#  define BRACKWATER_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#  define BRACKWATER_THREAD_ATTRIBUTE(x)
#endif

#define BRACKWATER_CAPABILITY(x) BRACKWATER_THREAD_ATTRIBUTE(capability(x))
#define BRACKWATER_SCOPED_CAPABILITY BRACKWATER_THREAD_ATTRIBUTE(scoped_lockable)
#define BRACKWATER_GUARDED_BY(x) BRACKWATER_THREAD_ATTRIBUTE(guarded_by(x))
#define BRACKWATER_ACQUIRED_AFTER(...) BRACKWATER_THREAD_ATTRIBUTE(acquired_after(__VA_ARGS__))
#define BRACKWATER_REQUIRES(...) BRACKWATER_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define BRACKWATER_ACQUIRE(...) BRACKWATER_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define BRACKWATER_RELEASE(...) BRACKWATER_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define BRACKWATER_TRY_ACQUIRE(...) BRACKWATER_THREAD_ATTRIBUTE(try_acquire_capability(__VA_ARGS__))
#define BRACKWATER_EXCLUDES(...) BRACKWATER_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))

namespace BrackwaterKit {

// A std::mutex the analysis can see. lock(), unlock() and try_lock() keep it
// Lockable, so std::unique_lock works with it too.
// Where std::mutex is constexpr (glibc) a global one is constant-initialised;
// MSVC's STL makes it so only on request, which is not needed: nothing takes
// these mutexes before the module's initialisers have run.
class BRACKWATER_CAPABILITY("mutex") Mutex {
 public:
#if defined(_WIN32)
  Mutex() noexcept = default;
#else
  constexpr Mutex() noexcept = default;
#endif
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() BRACKWATER_ACQUIRE() {
    mutex_.lock();
  }
  void unlock() BRACKWATER_RELEASE() {
    mutex_.unlock();
  }
  // Takes the mutex only if it is free; never waits. Not by its holder.
  bool try_lock() BRACKWATER_TRY_ACQUIRE(true) {
    return mutex_.try_lock();
  }

 private:
  std::mutex mutex_;
};

// Holds `mutex` from construction to the end of the enclosing scope.
class BRACKWATER_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) BRACKWATER_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~MutexLock() BRACKWATER_RELEASE() { mutex_.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& mutex_;
};

}  // namespace BrackwaterKit
