#pragma once

// How a child control the view hosts (the in-place text editor) tells the
// view its colours for WM_CTLCOLOREDIT: by a direct call on an object the
// control registers, never through a pointer in a message.

#include "platform/win/types.h"

#include <optional>

struct ChildControlColors {
    COLORREF textColor = 0;
    // Owned by the control; valid while the control is registered.
    HBRUSH backgroundBrush = nullptr;
};

class ChildControlColorSource {
public:
    virtual ~ChildControlColorSource() = default;
    // Nothing when the control has no colours of its own (yet).
    virtual std::optional<ChildControlColors> GetChildControlColors() = 0;
};
