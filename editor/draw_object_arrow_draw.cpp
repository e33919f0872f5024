// Drawing the arrow, and the hit test over what the last drawing made.
#include "editor/draw_object_arrow.h"
#include "editor/editor_marker.h"
#include "editor/geometry.h"
#include "editor/painter_interface.h"
#include "editor/simple_hit_object.h"

namespace CairoEditor {

void DrawObjectArrow::Draw() {
    // Cleared before the painter check, so without a painter no shapes of an earlier drawing
    // remain to be hit.
    hitShapes.clear();
    if (painter == nullptr) return;
    // A head built before there was anything to measure on is built again.
    if (!headMeasured && painter->GetContext() != nullptr) {
        BuildHead();
    }
    const Color fill = GetDrawColor(color);
    // A preview shadow gets the preview alpha in place of its own: the default 0.4 becomes 0.7.
    const Color shadow = preview ? Color(shadowColor.red, shadowColor.green, shadowColor.blue, PreviewAlpha) : shadowColor;
    // Starts from an empty path, so that nothing left over joins the shaft's stroke.
    painter->NewPath();
    switch (type) {
    case 0: DrawType0(fill); break;
    case 1: DrawType1(fill, shadow); break;
    case 2: DrawType2(fill, shadow); break;
    default: break;
    }
    UpdateBounds(state);
}

void DrawObjectArrow::DrawType0(const Color& fill) {
    const double lineWidth = HeadSizeType0(width);
    painter->SetSourceRgba(fill);
    painter->SetLineWidth(lineWidth);
    shaft.Replay(start, *painter);
    // The hit shape is taken while the shaft is still the current path, so this must stay ahead of
    // the stroke. The cast loses nothing, as the type 0 sizes are whole numbers.
    hitShapes.push_back(std::make_shared<SimpleHitObject>(*painter, SimpleHitObject::Stroke, static_cast<int>(lineWidth)));
    painter->StrokeWithCaps(true);
    hitShapes.push_back(outline.FillWithHit(end, fill, *painter));
}

// The shadow goes first so that the arrow covers it. Both shapes are kept, so a click on the
// shadow hits the arrow too.
void DrawObjectArrow::DrawType1(const Color& fill, const Color& shadow) {
    hitShapes.push_back(outline.FillWithHit(end + ShadowOffset, shadow, *painter));
    hitShapes.push_back(outline.FillWithHit(end, fill, *painter));
}

void DrawObjectArrow::DrawType2(const Color& fill, const Color& shadow) {
    hitShapes.push_back(outline.FillWithHit(end + ShadowOffset, shadow, *painter));
    painter->SetSourceRgba(shadow);
    // All dot shadows are painted before the first dot; in a single loop a shadow could fall on
    // the dot before it. The dots leave no hit shapes, and HitsDot tests them instead.
    for (const Point& dot : dots) painter->FillCircle(dot + ShadowOffset, dotRadius);
    painter->SetSourceRgba(fill);
    for (const Point& dot : dots) painter->FillCircle(dot, dotRadius);
    hitShapes.push_back(outline.FillWithHit(end, fill, *painter));
}

void DrawObjectArrow::DrawMarkers() {
    handles.Draw();
    if (HasCurveHandle()) curveMarker->Draw();
}

bool DrawObjectArrow::HitsDot(const Point& point) const {
    if (type != 2) return false;
    for (const Point& dot : dots) {
        // The shadow counts as well. For a dot at (10, 10) with radius 3, the point (11, 14.5) is
        // about 4.6 from the dot but 2.5 from its shadow at (11, 12), so it hits.
        if (Distance(point, dot) <= dotRadius || Distance(point, dot + ShadowOffset) <= dotRadius) return true;
    }
    return false;
}

// Stops at the first shape hit. The dots need only arithmetic, so they are tested even without a
// painter.
bool DrawObjectArrow::HitTest(const Point& point) {
    if (painter != nullptr) {
        for (const auto& shape : hitShapes) {
            if (shape->HitTest(point, *painter)) return true;
        }
    }
    return HitsDot(point);
}

}  // namespace CairoEditor
