// Stand-in for the Concurrency Runtime's ppltasks.h, which the MSVC STL's
// <future> includes for std::async(launch::async): only create_task and
// task<void>::wait, the one use <future> makes of it. The task runs on a
// thread of its own (MSVC's runs on the Windows thread pool).
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
namespace Concurrency {
template <class _Ty>
class task;
template <>
class task<void> {
 public:
  task() = default;
  template <class _Fn>
  explicit task(_Fn&& _Func) : _State(std::make_shared<_Shared>()) {
    auto _St = _State;
    _St->_Worker = std::thread([_St, _F = std::forward<_Fn>(_Func)]() mutable {
      _F();
      std::lock_guard<std::mutex> _Lock(_St->_Mtx);
      _St->_Done = true;
      _St->_Cv.notify_all();
    });
  }
  void wait() const {
    if (!_State) return;
    std::unique_lock<std::mutex> _Lock(_State->_Mtx);
    _State->_Cv.wait(_Lock, [this] { return _State->_Done; });
    if (_State->_Worker.joinable() && _State->_Worker.get_id() != std::this_thread::get_id()) {
      std::thread _W = std::move(_State->_Worker);
      _Lock.unlock();
      _W.join();
    }
  }
  ~task() {
    if (_State && _State.use_count() == 1 && _State->_Worker.joinable()) {
      wait();
    }
  }
  task(task&&) noexcept = default;
  task& operator=(task&&) noexcept = default;
  task(const task&) = default;
  task& operator=(const task&) = default;

 private:
  struct _Shared {
    std::mutex _Mtx;
    std::condition_variable _Cv;
    bool _Done = false;
    std::thread _Worker;
  };
  std::shared_ptr<_Shared> _State;
};
template <class _Fn>
task<void> create_task(_Fn&& _Func) {
  return task<void>(std::forward<_Fn>(_Func));
}
}  // namespace Concurrency
namespace concurrency = Concurrency;
