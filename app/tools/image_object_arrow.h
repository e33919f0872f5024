/*
 * Arrows add nothing of their own: the colour setter only forwards to the shared adapter.
 */
#pragma once

// The adapter of arrows.

#include "app/tools/image_object.h"

// Other options reach the base adapter directly.
class ImageObjectArrow : public ImageObject {
public:
    void SetColor(const char* key, const CairoEditor::Color& value) override { ImageObject::SetColor(key, value); }
};
