// The creation drag of every box kind keeps the press point where it is,
// whichever way the pointer goes, and grows tiny boxes away from it.

#include "editor/draw_object_circle.h"
#include "editor/draw_object_hide.h"
#include "editor/draw_object_rectangle.h"
#include "editor/draw_object_star.h"
#include "box_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace CairoEditor {
namespace {

using namespace Testing;
using Factory = std::function<std::shared_ptr<BoxDrawObject>(Painter&, const Point&, const Point&)>;

struct Kind {
    const char* name;
    Factory make;
    double minimum;
};

std::vector<Kind> Kinds() {
    return {
        {"rectangle", [](Painter& p, const Point& a, const Point& b) {
             return std::make_shared<DrawObjectRectangle>(nullptr, &p, a, b);
         }, 16.0},
        {"circle", [](Painter& p, const Point& a, const Point& b) {
             return std::make_shared<DrawObjectCircle>(nullptr, &p, a, b);
         }, 11.0},
        {"star", [](Painter& p, const Point& a, const Point& b) {
             return std::make_shared<DrawObjectStar>(nullptr, &p, a, b);
         }, 4.0},
        {"hide", [](Painter& p, const Point& a, const Point& b) {
             return std::make_shared<DrawObjectHide>(nullptr, &p, a, b, nullptr);
         }, 16.0},
    };
}

TEST(BoxCreationDragTest, ThePressPointStaysFixedInEveryDirection) {
    struct Direction {
        const char* name;
        Point first;   // after the drag threshold
        Point current;
        BoundingBox expected;
    };
    const Point press(200, 200);
    const Direction directions[] = {
        {"down right", {210, 210}, {260, 250}, {200, 200, 260, 250}},
        {"up left", {190, 190}, {120, 140}, {120, 140, 200, 200}},
        {"down left", {190, 210}, {150, 270}, {150, 200, 200, 270}},
        {"up right", {210, 190}, {290, 100}, {200, 100, 290, 200}},
    };
    for (const Kind& kind : Kinds()) {
        for (const Direction& direction : directions) {
            SCOPED_TRACE(std::string(kind.name) + " " + direction.name);
            Painter painter;
            const auto object = kind.make(painter, press, direction.first);
            object->OnMouseEvent(MoveTo(direction.current));
            object->OnMouseEvent(Release(direction.current));
            EXPECT_EQ(object->GetBounds(), direction.expected);
        }
    }
}

TEST(BoxCreationDragTest, ATinyDragUpLeftGrowsAwayFromThePressPoint) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        Painter painter;
        const auto object = kind.make(painter, {100, 100}, {98, 97});
        EXPECT_EQ(object->GetBounds(), BoundingBox(100 - kind.minimum, 100 - kind.minimum, 100, 100));
        // Dragging on past the press point flips the box to the other side;
        // from the next move on the far corner follows the pointer.
        object->OnMouseEvent(MoveTo({130, 140}));
        object->OnMouseEvent(MoveTo({130, 140}));
        EXPECT_EQ(object->GetBounds(), BoundingBox(100, 100, 130, 140));
    }
}

TEST(BoxCreationDragTest, LeavingCreatingEndsTheDrag) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        Painter painter;
        const auto object = kind.make(painter, {0, 0}, {50, 50});
        ASSERT_TRUE(object->SetState(DrawObject::Normal));
        // Without a drag, and not selected, the move is not the object's.
        EXPECT_FALSE(object->OnMouseEvent(MoveTo({80, 80})));
        EXPECT_EQ(object->GetBounds(), BoundingBox(0, 0, 50, 50));
    }
}

}  // namespace
}  // namespace CairoEditor
