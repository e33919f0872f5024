#pragma once

// Lets a child control see the frame's queued messages before the frame's
// accelerators do: the in-place text editor needs Ctrl+C and Esc for itself.

#include "platform/wtl/message_loop.h"

class MainMessageFilter {
public:
    virtual ~MainMessageFilter() = default;
    // Filters are offered each message in the order they were added.
    virtual void AddMessageFilter(WTL::CMessageFilter* filter) = 0;
    // Removes the first equal entry; an unknown one changes nothing.
    virtual void RemoveMessageFilter(WTL::CMessageFilter* filter) = 0;
};
