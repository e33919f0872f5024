#pragma once

// What a drop target asks of its owner: whether a drag is welcome, and what
// to do with the data once it is let go.

#include "platform/win/drag_drop.h"

class CDropTargetCallback {
public:
    virtual ~CDropTargetCallback() = default;
    virtual bool CanAccept(IDataObject* data) = 0;
    // The point is where the drop happened, in screen coordinates.
    virtual void Drop(IDataObject* data, POINTL point) = 0;
};
