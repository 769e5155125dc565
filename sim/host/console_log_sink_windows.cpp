#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include <Logger/spdlog/details/os.h>
#include <Logger/spdlog/sinks/base_sink.h>
#include <Logger/spdlog/sinks/wincolor_sink.h>

#include "sim/host/console_log_sink.h"

namespace sim {
namespace {

// Standard output when it is a pipe or a file. It is a text stream, which
// turns each "\n" into "\r\n" itself: a formatted line's own "\r\n" goes in
// as "\n", or it would come out as "\r\r\n".
class TextStdoutSink final : public spdlog::sinks::base_sink<std::mutex> {
 protected:
  void _sink_it(const spdlog::details::log_msg& message) override {
    std::size_t length = message.formatted.size();
    const auto lineEnd = static_cast<std::size_t>(spdlog::details::os::eol_size);
    if (length >= lineEnd && std::char_traits<char>::compare(message.formatted.data() + length - lineEnd,
                                                             spdlog::details::os::eol, lineEnd) == 0) {
      length -= lineEnd;
    }
    std::fwrite(message.formatted.data(), 1, length, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  void _flush() override { std::fflush(stdout); }
};

}  // namespace

// The colour sink writes with WriteConsoleA, which a pipe or a file refuses.
spdlog::sink_ptr MakeConsoleLogSink() {
  if (spdlog::details::os::in_terminal(stdout)) {
    return std::make_shared<spdlog::sinks::wincolor_stdout_sink_mt>();
  }
  return std::make_shared<TextStdoutSink>();
}

}  // namespace sim
