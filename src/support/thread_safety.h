// Lock contracts the compiler checks: a mutex and a scoped lock that Clang's
// thread-safety analysis understands, and the attributes that say which
// mutex guards what and which functions need it held. Clang builds with
// -Wthread-safety -Wthread-safety-beta turn a broken contract (data touched
// without its mutex, a REQUIRES function called without it, two mutexes taken
// against their declared order) into an error; other compilers ignore them.
//
// Usage:
//   extern Mutex RegistryMutex;
//   extern Mutex ObservationMutex ACQUIRED_AFTER(RegistryMutex);
//   Registry registry GUARDED_BY(RegistryMutex);
//   void Touch() REQUIRES(RegistryMutex);
//   void Outside() EXCLUDES(RegistryMutex) { const MutexLock lock(RegistryMutex); Touch(); }
#pragma once

#include <mutex>

#if defined(__clang__)
#  define BRACKWATER_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#  define BRACKWATER_THREAD_ATTRIBUTE(x)
#endif

#define CAPABILITY(x) BRACKWATER_THREAD_ATTRIBUTE(capability(x))
#define SCOPED_CAPABILITY BRACKWATER_THREAD_ATTRIBUTE(scoped_lockable)
#define GUARDED_BY(x) BRACKWATER_THREAD_ATTRIBUTE(guarded_by(x))
#define ACQUIRED_BEFORE(...) BRACKWATER_THREAD_ATTRIBUTE(acquired_before(__VA_ARGS__))
#define ACQUIRED_AFTER(...) BRACKWATER_THREAD_ATTRIBUTE(acquired_after(__VA_ARGS__))
#define REQUIRES(...) BRACKWATER_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define ACQUIRE(...) BRACKWATER_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define RELEASE(...) BRACKWATER_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define EXCLUDES(...) BRACKWATER_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define NO_THREAD_SAFETY_ANALYSIS BRACKWATER_THREAD_ATTRIBUTE(no_thread_safety_analysis)

namespace BrackwaterKit {

// A std::mutex the analysis can see. lock()/unlock() keep it BasicLockable.
// Where std::mutex is constexpr (glibc) a global one is constant-initialised;
// MSVC's STL makes it so only on request, which is not needed: nothing takes
// these mutexes before the module's initialisers have run.
class CAPABILITY("mutex") Mutex {
 public:
#if defined(_WIN32)
  Mutex() noexcept = default;
#else
  constexpr Mutex() noexcept = default;
#endif
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() ACQUIRE() {
    mutex_.lock();
  }
  void unlock() RELEASE() {
    mutex_.unlock();
  }

 private:
  std::mutex mutex_;
};

// Holds `mutex` from construction to the end of the enclosing scope.
class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~MutexLock() RELEASE() { mutex_.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& mutex_;
};

}  // namespace BrackwaterKit
