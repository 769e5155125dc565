// How many descriptors (files, sockets) the process may have open, where the
// platform limits it per process.
#pragma once

#include <cstddef>
#include <optional>

namespace simserver {

// POSIX: the soft RLIMIT_NOFILE; Windows: nothing (sockets are handles,
// limited only by memory).
std::optional<std::size_t> DescriptorLimit();

}  // namespace simserver
