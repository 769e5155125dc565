// Earlier builds of this server loaded each plugin from a private copy in
// the temporary folder ($TMPDIR/asa-sim-server-<pid>-<n>/), and a server
// that was killed left its copies there for good. At start, those of this
// user's servers that are no longer running are removed, and a log line
// says how many. Nothing else in the folder is touched: only folders of
// that name, owned by this user, not links, whose process is gone. One
// implementation per platform (stale_module_copies_posix.cpp,
// stale_module_copies_windows.cpp, where there never were any).
//
// Usage:
//   RemoveStaleModuleCopies();   // once the host log is set up
#pragma once

namespace simserver {

void RemoveStaleModuleCopies();

}  // namespace simserver
