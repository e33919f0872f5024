#pragma once

// Hands the backend's drag events to the drop targets registered on our
// windows and gives the backend their answers.

#include "platform/backend/backend.h"

namespace platform {

void HandleDragEvent(const BackendEvent& event);

}  // namespace platform
