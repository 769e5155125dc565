/*
 * Reads lines on a thread of its own and posts each to the io_context, where onLine runs, followed
 * by one onEnd when input ends. The reader and every posted handler hold a shared_ptr to Shared,
 * so that state stays valid if the ConsoleInput goes first. Stop sets the stopped flag under the
 * mutex, and both posting and each handler check it, so a handler that runs after Stop does
 * nothing; Stop joins a reader that has finished and detaches one still reading.
 */
#include "sim/server/console_input.h"

#include <atomic>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace simserver {

// What the reader thread shares with the game thread; it may outlive the
// ConsoleInput when the reader is left behind in a blocking read.
struct ConsoleInput::Shared {
  Shared(asio::io_context& context, std::function<void(std::string)> line, std::function<void()> end)
      : io(context), onLine(std::move(line)), onEnd(std::move(end)) {}

  asio::io_context& io;
  const std::function<void(std::string)> onLine;
  const std::function<void()> onEnd;
  std::mutex mutex;
  bool stopped = false;  // guarded by mutex
  std::atomic<bool> finished{false};

  bool Stopped() {
    std::lock_guard<std::mutex> lock(mutex);
    return stopped;
  }
};

namespace {

// Hands `action` to the game thread unless the input is stopped by then.
template <typename SharedPtr, typename Action>
void PostUnlessStopped(const SharedPtr& shared, Action action) {
  // Checking and posting under the lock means the flag cannot be set between the check and the
  // post.
  std::lock_guard<std::mutex> lock(shared->mutex);
  if (shared->stopped) {
    return;
  }
  asio::post(shared->io, [shared, action = std::move(action)]() mutable {
    // Checked again because Stop may have run after the post but before the handler.
    if (!shared->Stopped()) {
      action();
    }
  });
}

}  // namespace

void ConsoleInput::ReadAll(const std::shared_ptr<Shared>& shared, std::istream& in) {
  std::string line;
  while (!shared->Stopped() && std::getline(in, line)) {
    PostUnlessStopped(shared, [shared, line = std::move(line)]() mutable { shared->onLine(std::move(line)); });
    // A moved-from string has an unspecified value, so it is reset before getline reuses it.
    line = std::string();
  }
  PostUnlessStopped(shared, [shared] { shared->onEnd(); });
  // Set only after the final post; a reader that has not set it yet is detached by Stop even if it
  // is about to finish.
  shared->finished = true;
}

ConsoleInput::ConsoleInput(asio::io_context& io, std::function<void(std::string)> onLine, std::function<void()> onEnd)
    : shared_(std::make_shared<Shared>(io, std::move(onLine), std::move(onEnd))) {}

ConsoleInput::~ConsoleInput() {
  Stop();
}

void ConsoleInput::Start(std::istream& in) {
  reader_ = std::thread([shared = shared_, &in] { ReadAll(shared, in); });
}

void ConsoleInput::Start(const std::filesystem::path& script) {
  auto file = std::make_unique<std::ifstream>(script);
  if (!*file) {
    throw std::runtime_error("Cannot open the script " + script.string());
  }
  reader_ = std::thread([shared = shared_, file = std::move(file)] { ReadAll(shared, *file); });
}

void ConsoleInput::Stop() {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->stopped = true;
  }
  if (!reader_.joinable()) {
    return;
  }
  if (shared_->finished) {
    reader_.join();
  } else {
    reader_.detach();
  }
}

}  // namespace simserver
