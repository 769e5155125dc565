// An update on trial: from just before a plugin's new module takes the place
// of its module until the new module has started (or the previous one is
// back). A start that crashes the server, or hangs it until it is stopped
// from outside, ends the process during the trial; what is kept beside the
// module lets the next start know, put the previous module back, and refuse
// that update until it changes, instead of dying on it at every start:
//
//   <module>.previous     the module that was in place (kept by the update path)
//   <module>.trial        there during a trial: the update file's state, and
//                         whether a previous module was kept
//   <module>.trial-died   left by a start that found a trial dead: the same
//                         text, naming the update that is refused
//
// Usage:
//   BeginUpdateTrial(module, update.state, keptPrevious);   // before the new module goes in place
//   ... put it in place, load it, start it (or put the previous one back) ...
//   EndUpdateTrial(module);
//   // at start, before the plugin loads:
//   if (std::string done = RecoverFromDeadTrial(module); !done.empty()) { /* log it */ }
//   if (DiedOnTrial(module, waiting)) { /* refuse the waiting update */ }
#pragma once

#include <filesystem>
#include <string>

#include "sim/server/module_files.h"

namespace simserver {

// <module>.previous: where the update path keeps the module it replaces.
std::filesystem::path PreviousModule(const std::filesystem::path& module);

// Writes <module>.trial (flushed to the disk). Throws std::runtime_error
// naming the file when it cannot be written (also when one is there
// already, which an earlier trial could not remove); there is then no
// trial.
void BeginUpdateTrial(const std::filesystem::path& module, const FileState& update, bool keptPrevious);

// Removes <module>.trial: from now on the module in place is the plugin's.
// Returns an empty text, or the reason it could not be removed.
std::string EndUpdateTrial(const std::filesystem::path& module);

// When <module>.trial is there, the trial died with the process: puts
// <module>.previous back in place of the module (or, when no module was in
// place before the update, removes the module the trial put there), and
// keeps the trial's text as <module>.trial-died. Returns what was done, for
// the log ("the previous module is back in place"), or an empty text when
// there was no trial. Throws std::runtime_error naming the files when
// something cannot be put back: the module in place must then not load.
std::string RecoverFromDeadTrial(const std::filesystem::path& module);

// Whether `waiting`, the update file beside the module now, is the one whose
// trial died. A record of a dead trial goes once its update is gone, has
// changed or cannot be read (then it is refused for that).
bool DiedOnTrial(const std::filesystem::path& module, const FileContents& waiting);

}  // namespace simserver
