// Calls one of a plugin's entry points (Plugin_Init, Plugin_Unload) so that
// whatever it throws reaches the host as a std::exception. The host isolates
// every call into a plugin behind a catch of std::exception (a failed start
// or unload is logged and the server goes on); a plugin may throw anything,
// and anything else would end the server instead.
//
// Usage:
//   CallEntryPoint("Plugin_Unload", unload);   // throws std::exception only
#pragma once

namespace simserver {

// Runs `entryPoint`. A std::exception it throws propagates as it is;
// anything else becomes std::runtime_error("<name> threw an exception that
// is not a std::exception").
void CallEntryPoint(const char* name, void (*entryPoint)());

}  // namespace simserver
