/*
 * Runs a plugin entry point, rethrowing std::exception unchanged and turning anything else into
 * std::runtime_error naming the entry point.
 */
#include "sim/server/entry_point_call.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace simserver {

void CallEntryPoint(const char* name, void (*entryPoint)()) {
  try {
    entryPoint();
  } catch (const std::exception&) {
    throw;
  } catch (...) {
    throw std::runtime_error(std::string(name) + " threw an exception that is not a std::exception");
  }
}

}  // namespace simserver
