#pragma once

// Measures and draws the text of a TextObjectImpl on one cairo context.

#include "app/view/text_object_impl.h"

#include <cairo.h>

class TextObjectImpl::DrawerImpl : public CairoEditor::TextObjectInterface::Drawer {
public:
    DrawerImpl(const TextObjectImpl* text, cairo_t* context) : text_(text), context_(context) {}

    // The text's block with the edit control's margins on both sides.
    void Measure(double& width, double& height) override;
    // (x, y) in device pixels of the context's target; the size is that of
    // the last Measure.
    void Draw(double x, double y) override;

private:
    // Straight onto the DC of a surface that has one (the view's back
    // buffer, a printer), inside the context's clip.
    void DrawDirect(HDC dc, int x, int y);
    // Through a transparent 32-bit DIB composed over the target, so an ARGB
    // surface keeps its alpha outside the glyphs.
    void DrawThroughDib(int x, int y);
    void DrawText(HDC dc, int left, int top);

    const TextObjectImpl* text_;
    int width_ = 0;
    int height_ = 0;
    cairo_t* context_;
};
