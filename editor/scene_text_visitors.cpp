/*
 * Copies a text object's text out or in; a null string pointer changes nothing yet still answers
 * true.
 */
#include "editor/scene_text_visitors.h"

namespace CairoEditor {

bool GetTextVisitor::VisitText(DrawObject::TextContent& text) {
    if (target_) *target_ = text.GetText();
    return true;
}

bool SetTextVisitor::VisitText(DrawObject::TextContent& text) {
    if (source_) text.SetText(*source_);
    return true;
}

}  // namespace CairoEditor
