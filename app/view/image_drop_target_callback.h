#pragma once

// What the view's drop target hands on: one dropped picture at a point in
// the view's client pixels.

#include "platform/atl/atlimage.h"

class CImageDropTargetCallback {
public:
    virtual ~CImageDropTargetCallback() = default;
    virtual void OnImageDropped(CImage& image, int x, int y) = 0;
};
