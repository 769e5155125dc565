// Where the RCON password comes from. Every local user can read another
// process's command line, so a password given there is everyone's: the
// server also takes it from a file that only its owner may open, or from
// the environment, which other users cannot read.
//
// Usage:
//   std::string password = ReadRconPasswordFile("/home/ark/rcon-password");  // throws with the reason
//   std::optional<std::string> fromEnvironment = RconPasswordFromEnvironment();
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace simserver {

// The environment variable the password is taken from when no option names one.
inline constexpr const char* kRconPasswordVariable = "ASA_SIM_RCON_PASSWORD";

// An RCON login carries at most this many bytes: a longer password could never be typed.
inline constexpr std::size_t kMaxRconPasswordBytes = 4096;

// The password in the file at `path`: its text without one line break at
// its end ("\n" or "\r\n", as an editor or `echo` leaves it). The file must
// be a regular file (opened without waiting, so a FIFO cannot hold the
// start), that no one but its owner may open: on POSIX it belongs to this
// user and its mode grants nothing to group or others; on Windows its
// access list grants nothing to anyone but its owner, SYSTEM and the
// Administrators. Throws std::runtime_error
// "--rcon-password-file <path>: <why>" otherwise, or when the password is
// empty or longer than kMaxRconPasswordBytes.
std::string ReadRconPasswordFile(const std::filesystem::path& path);

// The value of kRconPasswordVariable; nothing when it is unset or empty.
std::optional<std::string> RconPasswordFromEnvironment();

// What ReadRconPasswordFile checks of every password, whatever its source:
// `password` without a final line break, or a std::runtime_error naming
// `source` ("--rcon-password-file /x/pw: it is empty").
std::string CheckedRconPassword(std::string password, const std::string& source);

// One platform's part: the bytes of the file at `path`, at most `limit` + 1
// of them, read once the file is known to be a regular file only its owner
// may open. Throws std::runtime_error with the reason alone ("other users
// can open it (mode 0644); ...").
std::string ReadOwnerOnlyFile(const std::filesystem::path& path, std::size_t limit);

}  // namespace simserver
