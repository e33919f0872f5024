#include "app/tools/image_object_text.h"

void ImageObjectText::Deactivate() {
    Tool* linked = GetLinkedTool();
    if (!linked) return;
    // The editor still holds the text while it reports the change of
    // selection. When it holds none, there is no size to copy, and a zero
    // would make every new text unreadable.
    double size = 0.0;
    if (!ReadActive("font_size", size)) return;
    linked->SetDouble("font_size", size);
}
