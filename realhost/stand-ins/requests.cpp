// Stands in for the host's HTTP client (Tools/Requests.cpp), built on Poco
// Net and OpenSSL, of which this machine has no Windows build and whose
// newer Poco interface Debian's does not offer. The plugin manager clears a
// plugin's pending requests at unload, which is a no-op when no request can
// ever be made; the cache download is never run (startup/). The client's
// own request functions are not defined: a plugin that imports them fails
// to load here, where it would need a network anyway.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <Requests.h>

namespace API {

class Requests::impl {};

Requests::Requests() = default;
Requests::~Requests() = default;

Requests& Requests::Get() {
  static Requests requests;
  return requests;
}

void Requests::UnregisterCallbacksForModule(HMODULE) {}

bool Requests::DownloadFile(const std::string&, const std::string&, std::vector<std::string>, std::uint64_t,
                            std::string&) {
  throw std::logic_error("Requests::DownloadFile: the test host has no HTTP client");
}

bool Requests::GetFileLastModified(const std::string&, std::string&) {
  throw std::logic_error("Requests::GetFileLastModified: the test host has no HTTP client");
}

}  // namespace API
