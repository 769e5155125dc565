// One request received on an RCON connection, as the host hands it to a
// command callback. The id is the packet's second 32-bit field.
#pragma once

#include <cstdint>

#include "fstring.h"

struct RCONPacket {
  std::int32_t Length = 0;
  std::int32_t Id = 0;
  std::int32_t Type = 0;
  FString Body;
};
