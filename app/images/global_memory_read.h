#pragma once

#include "platform/win/types.h"

#include <cstdint>
#include <vector>

// Makes bytes a copy of the whole block; a null, stale or empty block
// leaves bytes as they were.
void ReadGlobalMemory(HGLOBAL block, std::vector<std::uint8_t>& bytes);
