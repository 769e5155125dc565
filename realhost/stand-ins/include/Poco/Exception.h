// Stands in for Poco's exception class, which the host's start-up catches
// around its cache download (Ark/ArkBaseApi.cpp). Poco has no Windows build
// here and the cache download never runs in the test host (the HTTP client
// is stood in for too, stand-ins/requests.cpp), so only the type those catch
// clauses name, and the text they log, are needed.
#pragma once

#include <exception>
#include <string>

namespace Poco {

class Exception : public std::exception {
 public:
  std::string displayText() const { return what(); }
};

}  // namespace Poco
