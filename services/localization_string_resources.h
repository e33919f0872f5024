#pragma once

// The program's string-table resources: blocks of sixteen counted UTF-16
// strings, numbered (id / 16) + 1, stored in English (United States) only.
// Stands in for the resource loader, which this layer does not have.

#include "platform/win/types.h"

#include <string_view>

// The block in the given language; the neutral language (0) picks the one
// stored. Empty when the module has no such block.
std::u16string_view FindStringTableBlock(HMODULE module, WORD language, UINT blockNumber);
