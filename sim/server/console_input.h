// Console lines from standard input or a script file, read on a thread of
// their own (reading blocks) and handed to the game thread one by one, in
// order, through the io_context.
//
// Usage:
//   ConsoleInput input(io, [&](std::string line) { console.RunLine(line); },
//                      [&] { /* end of input */ });
//   input.Start(std::cin);           // or input.Start(script path)
//   ...
//   input.Stop();                    // no line is handed on after this
//
// Contract: onLine and onEnd run on the io_context's thread, never after
// Stop() has returned. A reader still blocked in standard input when the
// server stops is left behind (detached): no portable call interrupts a
// blocking read of a terminal, and the process is about to end anyway.
#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <thread>

#include <asio.hpp>

namespace simserver {

class ConsoleInput {
 public:
  ConsoleInput(asio::io_context& io, std::function<void(std::string)> onLine, std::function<void()> onEnd);
  ~ConsoleInput();
  ConsoleInput(const ConsoleInput&) = delete;
  ConsoleInput& operator=(const ConsoleInput&) = delete;

  void Start(std::istream& in);
  // Throws std::runtime_error when the file cannot be opened.
  void Start(const std::filesystem::path& script);
  void Stop();

 private:
  struct Shared;
  static void ReadAll(const std::shared_ptr<Shared>& shared, std::istream& in);

  std::shared_ptr<Shared> shared_;
  std::thread reader_;
};

}  // namespace simserver
