/*
 * Fetches the system's text for a code as UTF-8, puts `subject` in place of each %1, turns line
 * breaks into spaces and drops trailing spaces; when no text is left, the answer is "error "
 * followed by the code.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "sim/server/system_message_windows.h"

namespace simserver {

std::string SystemMessage(unsigned long code, const std::string& subject) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer, freed below with LocalFree; language 0 lets the system
  // choose.
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string message;
  if (length > 0) {
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    message.resize(static_cast<std::size_t>(bytes));
    ::WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), message.data(), bytes, nullptr, nullptr);
  }
  ::LocalFree(buffer);
  // The search resumes after the inserted subject, so a subject that itself holds "%1" is not
  // expanded again.
  for (std::size_t at = message.find("%1"); at != std::string::npos; at = message.find("%1", at + subject.size())) {
    message.replace(at, 2, subject);
  }
  for (char& c : message) {
    if (c == '\r' || c == '\n') {
      c = ' ';
    }
  }
  while (!message.empty() && message.back() == ' ') {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(code) : message;
}

}  // namespace simserver
