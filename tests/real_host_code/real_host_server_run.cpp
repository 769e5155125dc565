/*
 * Builds a throw-away server folder under the system temp folder in the layout the real host
 * expects, runs the real-host server executable in it with redirected standard streams, and reads
 * back what it printed and logged. The constructor copies the executable, the host DLL, the plugin
 * and its shipped files, and writes the host's config.json. Run writes the input lines to
 * input.txt, starts the process with input.txt as stdin and output.txt as both stdout and stderr,
 * waits, then splits output.txt into lines. HostLogLines reads the files the host left in logs/,
 * and the destructor deletes the whole folder.
 */
#include "tests/real_host_code/real_host_server_run.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include <windows.h>

namespace realhost_test {
namespace fs = std::filesystem;

namespace {

// The host reads its settings from config.json beside the executable; it
// indexes "settings" without looking, so the object must be there.
constexpr const char* kHostConfig = R"({"settings": {"AutomaticPluginReloading": false}})";

// Flushes into the stream and then checks it, so a path that cannot be opened or written throws
// instead of leaving a missing or short file for the host to read.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  if (!file) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

// A file that cannot be opened yields an empty string rather than an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Splits on '\n' and drops one trailing '\r', so "a\r\nb" gives {"a", "b"}. A last line without a
// newline is still kept, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

// An inheritable handle on `path`, for a child's standard stream.
HANDLE InheritedFile(const fs::path& path, bool write) {
  // The TRUE inherit flag lets CreateProcessW pass this handle to the child, which needs it as a
  // standard stream.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // Reading opens an existing file only. Writing truncates or creates it, so each run starts with
  // an empty output file.
  const HANDLE handle = CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ, &inherit,
                                    write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("cannot open " + path.string() + " (error " + std::to_string(GetLastError()) + ")");
  }
  return handle;
}

}  // namespace

// The name joins the process id and a steady_clock tick count, so two folders made by one process
// get different names.
RealHostServerFolder::RealHostServerFolder() {
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, temp);
  root_ = fs::path(temp) / ("real-host-" + std::to_string(GetCurrentProcessId()) + "-" +
                            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  const fs::path plugin = root_ / "ArkApi" / "Plugins" / "BrackwaterKit";
  fs::create_directories(plugin);
  fs::create_directories(root_ / "logs");
  fs::copy_file(REAL_HOST_SERVER_EXE, root_ / "real-host-server.exe");
  fs::copy_file(REAL_HOST_DLL, root_ / "AsaApi.dll");
  // This is the host's own config.json at the root, separate from the plugin's config.json copied
  // into its plugin folder below.
  WriteFile(root_ / "config.json", kHostConfig);
  fs::copy_file(BRACKWATERKIT_DLL, plugin / "BrackwaterKit.dll");
  for (const char* shipped : {"PluginInfo.json", "config.json"}) {
    fs::copy_file(fs::path(BRACKWATERKIT_DIST_DIR) / shipped, plugin / shipped);
  }
}

void RealHostServerFolder::WriteHostConfig(const std::string& text) const {
  WriteFile(root_ / "config.json", text);
}

// Passing an error_code keeps the destructor from throwing when a file is still in use or the
// folder is already gone.
RealHostServerFolder::~RealHostServerFolder() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

RealHostRun RealHostServerFolder::Run(const std::vector<std::string>& input, const std::wstring& arguments) const {
  std::string script;
  for (const std::string& line : input) {
    // Every line, including the last, ends in "\n", so the server sees each command as a complete
    // line.
    script += line + "\n";
  }
  const fs::path inputFile = root_ / "input.txt";
  const fs::path outputFile = root_ / "output.txt";
  WriteFile(inputFile, script);

  const HANDLE in = InheritedFile(inputFile, false);
  const HANDLE out = InheritedFile(outputFile, true);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION process{};
  // The executable path is quoted because the temp folder may contain spaces, and `arguments`
  // follows after a space. The string is writable because CreateProcessW may modify its
  // command-line buffer.
  std::wstring command = L"\"" + (root_ / "real-host-server.exe").wstring() + L"\" " + arguments;
  const BOOL started =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, root_.c_str(), &startup, &process);
  // The error is captured before CloseHandle runs, because that call may overwrite the thread's
  // last error.
  const DWORD startError = GetLastError();
  // The parent closes its copies right after the start, so only the child holds the files open.
  CloseHandle(in);
  CloseHandle(out);
  if (!started) {
    throw std::runtime_error("cannot start the real-host server (error " + std::to_string(startError) + ")");
  }
  // The wait is 60,000 ms. Any result other than the process ending, a timeout or a failed wait,
  // leads to a kill.
  const DWORD waited = WaitForSingleObject(process.hProcess, 60'000);
  if (waited != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    // This waits for the kill to finish, so the exit code read below (1 after a kill) is final.
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  RealHostRun run;
  GetExitCodeProcess(process.hProcess, &run.exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (waited != WAIT_OBJECT_0) {
    // The throw comes only after both handles are closed, so a timeout leaks no process handle,
    // and the output so far goes into the message.
    throw std::runtime_error("the real-host server did not end within a minute; its output:\n" + ReadFile(outputFile));
  }
  run.output = Lines(ReadFile(outputFile));
  return run;
}

std::vector<std::string> RealHostServerFolder::HostLogLines() const {
  std::vector<std::string> lines;
  for (const fs::directory_entry& entry : fs::directory_iterator(root_ / "logs")) {
    for (std::string line : Lines(ReadFile(entry.path()))) {
      // Everything up to the first " [" is cut away, so "<date time> [API][info] Loaded all
      // plugins" becomes "[API][info] Loaded all plugins". A line without " [" is kept whole.
      const std::size_t name = line.find(" [");
      lines.push_back(name == std::string::npos ? line : line.substr(name + 1));
    }
  }
  return lines;
}

}  // namespace realhost_test
