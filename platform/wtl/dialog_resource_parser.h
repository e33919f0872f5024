#pragma once

// Dialog resources in the packed form resource compilers write (RT_DIALOG):
// the extended template (DIALOGEX) and the classic one, UTF-16 little-endian
// texts, items on DWORD boundaries. Every length and offset is checked
// against the block; a damaged block gives nothing.

#include "platform/wtl/dialog_template.h"

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

std::optional<DLGTEMPLATE> ParseDialogResource(std::span<const std::uint8_t> bytes);

}  // namespace platform
