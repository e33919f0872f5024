#pragma once

// The adapter of text objects: when the text is deselected its font size
// becomes the text tool's default, since resizing a text changes its size.

#include "app/tools/image_object.h"

class ImageObjectText : public ImageObject {
public:
    void Deactivate() override;
};
