// Stands in for the host's offset cache (Cache.cpp), which hashes the game's
// executable with OpenSSL to pick a downloaded cache of its offsets. There is
// neither a game executable nor a Windows OpenSSL here, and the start-up glue
// (startup/) hands Offsets the simulated engine's names instead, so nothing
// should reach these: each says so loudly rather than pretend.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Cache.h"

namespace {

[[noreturn]] void NoCacheHere(const char* function) {
  throw std::logic_error(std::string(function) +
                         ": the test host has no offset cache (its start-up takes the simulated engine's names)");
}

}  // namespace

namespace Cache {

std::string calculateSHA256(const std::filesystem::path&) {
  NoCacheHere("Cache::calculateSHA256");
}

bool saveToFile(const std::filesystem::path&, const std::string&) {
  NoCacheHere("Cache::saveToFile");
}

std::string readFromFile(const std::filesystem::path&) {
  NoCacheHere("Cache::readFromFile");
}

void saveToFilePlain(const std::filesystem::path&, const std::unordered_map<std::string, intptr_t>&) {
  NoCacheHere("Cache::saveToFilePlain");
}

std::unordered_set<std::string> readFileIntoSet(const std::filesystem::path&) {
  NoCacheHere("Cache::readFileIntoSet");
}

}  // namespace Cache
