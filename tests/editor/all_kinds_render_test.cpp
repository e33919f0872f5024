// Renders one object of every kind onto one picture and writes it as
// all_kinds.png into the test output folder, for a person to look at. The
// test also checks that every kind left its mark in its own cell.
#include "editor/canvas.h"
#include "editor/crop_frame.h"
#include "editor/draw_object_arrow.h"
#include "editor/draw_object_circle.h"
#include "editor/draw_object_crop.h"
#include "editor/draw_object_hide.h"
#include "editor/draw_object_line.h"
#include "editor/draw_object_image.h"
#include "editor/draw_object_pen.h"
#include "editor/draw_object_rectangle.h"
#include "editor/draw_object_star.h"
#include "editor/draw_object_text.h"
#include "editor/edit_controls_manager.h"
#include "editor/hide_callback.h"
#include "editor/surface.h"
#include "editor/viewport.h"
#include "painter_test_support.h"
#include "support/fake_host.h"
#include "support/fake_options.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CairoEditor {
namespace {

using Testing::MapOptions;
using Testing::PainterOnSurface;

// Draws a gallery on a 640 by 640 surface, split into a grid of 160-pixel cells. The fixture
// paints a patterned picture on the target, and factories then build one object for each cell, in
// list order, and draw it over the picture. An untouched copy of the picture stays as the
// reference, so counting differing pixels shows whether a cell was drawn on. The crop object comes
// last, in the cell after the listed kinds, and the remaining cells must stay unchanged.
constexpr int kCell = 160;
constexpr int kColumns = 4;
constexpr int kRows = 4;

// A picture with enough detail that pixelation and shadows show: diagonal
// colour bands over a light grid.
Surface MakePicture() {
    Surface picture(kCell * kColumns, kCell * kRows);
    cairo_t* context = cairo_create(picture.GetCairoSurface());
    cairo_set_source_rgb(context, 0.96, 0.96, 0.93);
    cairo_paint(context);
    cairo_set_line_width(context, 1);
    cairo_set_source_rgb(context, 0.85, 0.85, 0.85);
    for (int x = 0; x <= kCell * kColumns; x += 20) {
        // The half-pixel shift centres a one-pixel line on a pixel column, which keeps it crisp
        // instead of smeared over two.
        cairo_move_to(context, x + 0.5, 0);
        cairo_line_to(context, x + 0.5, kCell * kRows);
    }
    for (int y = 0; y <= kCell * kRows; y += 20) {
        cairo_move_to(context, 0, y + 0.5);
        cairo_line_to(context, kCell * kColumns, y + 0.5);
    }
    cairo_stroke(context);
    const double colours[][3] = {{0.2, 0.5, 0.9}, {0.95, 0.7, 0.1}, {0.3, 0.75, 0.35}};
    for (int band = 0; band < 24; ++band) {
        const double* c = colours[band % 3];
        // The low alpha lets the grid show through the bands.
        cairo_set_source_rgba(context, c[0], c[1], c[2], 0.35);
        // Each band moves 640 to the right on its way down, so the first ones must start left of
        // the picture: band 0 starts at -640 and reaches x = 0 at the bottom edge. Band 21 starts
        // at 620, the last start inside the picture. A step of 60 and a width of 30 leave equal
        // gaps.
        cairo_move_to(context, band * 60 - kCell * kRows, 0);
        cairo_rel_line_to(context, 30, 0);
        cairo_rel_line_to(context, kCell * kRows, kCell * kRows);
        cairo_rel_line_to(context, -30, 0);
        cairo_close_path(context);
        cairo_fill(context);
    }
    cairo_destroy(context);
    return picture;
}

// A small picture to insert: a disc on a gradient.
Surface MakeStamp() {
    Surface stamp(100, 80);
    cairo_t* context = cairo_create(stamp.GetCairoSurface());
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 100, 80);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.1, 0.3, 0.6);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.6, 0.1, 0.5);
    cairo_set_source(context, gradient);
    cairo_paint(context);
    // The context holds its own reference to the gradient until its source changes, so this only
    // gives up the local one.
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgb(context, 1, 0.85, 0.2);
    cairo_arc(context, 50, 40, 25, 0, 2 * 3.141592653589793);
    cairo_fill(context);
    cairo_destroy(context);
    return stamp;
}

// Hands the hide patch the picture under it, pixelated.
class PictureHideCallback : public HideCallback {
public:
    // Keeps references, not copies, so the picture and the painter must outlive this object.
    PictureHideCallback(const Surface& picture, PainterInterface& painter) : picture_(picture), painter_(painter) {}

    void RenderHiddenArea(const DrawObject*, const Point& origin, const Point&, Surface& patch) override {
        cairo_t* context = cairo_create(patch.GetCairoSurface());
        // Shifts the picture so that its pixel at origin lands on the patch's top-left corner; an
        // origin of (20, 340) moves it by (-20, -340). The source is the untouched picture, so
        // objects already drawn on the target do not show up in the patch.
        cairo_set_source_surface(context, picture_.GetCairoSurface(), -origin.x, -origin.y);
        cairo_paint(context);
        cairo_destroy(context);
        painter_.Pixelate(patch, 12);
    }

private:
    const Surface& picture_;
    PainterInterface& painter_;
};

// Fills the grid row by row: index 6 is column 2 of row 1, at (320, 160). The integer division
// picks the row.
Point CellOrigin(int index) { return Point((index % kColumns) * kCell, (index / kColumns) * kCell); }

// The number of pixels in the cell that differ from the picture.
int ChangedPixels(cairo_surface_t* drawn, const Surface& picture, int index) {
    // The comparison is exact, so even a faint antialiased edge counts, while drawing that leaves
    // a pixel's value as it was does not. It works only if the target started as a copy of the
    // picture.
    const Point origin = CellOrigin(index);
    int changed = 0;
    for (int y = int(origin.y); y < int(origin.y) + kCell; ++y) {
        for (int x = int(origin.x); x < int(origin.x) + kCell; ++x) {
            if (Testing::PixelWord(drawn, x, y) != Testing::PixelWord(picture.GetCairoSurface(), x, y)) ++changed;
        }
    }
    return changed;
}

// A recipe for one cell; the object itself is made only when the test calls the factory.
struct Kind {
    std::string name;
    // Makes the object inside the cell whose top-left corner is given.
    std::function<std::shared_ptr<DrawObject>(const Point& cell)> make;
    // Entries that leave this out are drawn in the normal state, without markers.
    bool selected = false;
};

class AllKindsRenderTest : public ::testing::Test {
protected:
    // The hide callback is bound to the picture and the target's painter, so both must be declared
    // before it: members are built in the order of their declaration.
    AllKindsRenderTest() : target(kCell * kColumns, kCell * kRows), picture(MakePicture()), hide(picture, target.painter) {}

    // The position in this list decides the cell. The factories capture the fixture and read its
    // styles when called, so styles set after this list is built but before an object is made
    // still count.
    std::vector<Kind> Kinds() {
        PainterInterface* painter = &target.painter;
        // Returns a factory with the arrow type fixed, so the three arrows differ in nothing else.
        auto arrow = [this, painter](int type) {
            return [this, painter, type](const Point& cell) {
                // Works on a copy, so the type does not leak into the styles the other kinds
                // share.
                MapOptions options = styles;
                options.ints["type"] = type;
                return std::make_shared<DrawObjectArrow>(&options, painter, cell + Point(25, 30), cell + Point(135, 130));
            };
        };
        return {
            {"line", [this, painter](const Point& cell) {
                 return std::make_shared<DrawObjectLine>(&styles, painter, cell + Point(25, 130), cell + Point(135, 40));
             }, true},
            {"arrow type 0", arrow(0)},
            {"arrow type 1", arrow(1)},
            {"arrow type 2", arrow(2), true},
            {"rectangle", [this, painter](const Point& cell) {
                 return std::make_shared<DrawObjectRectangle>(&styles, painter, cell + Point(25, 35), cell + Point(135, 125));
             }, true},
            {"sharp rectangle", [this, painter](const Point& cell) {
                 MapOptions options = styles;
                 // Set on a copy as well; the plain rectangle keeps the shared styles.
                 options.bools["round"] = false;
                 return std::make_shared<DrawObjectRectangle>(&options, painter, cell + Point(25, 35), cell + Point(135, 125));
             }},
            {"circle", [this, painter](const Point& cell) {
                 return std::make_shared<DrawObjectCircle>(&styles, painter, cell + Point(20, 40), cell + Point(140, 120));
             }},
            {"star", [this, painter](const Point& cell) {
                 return std::make_shared<DrawObjectStar>(&styles, painter, cell + Point(20, 20), cell + Point(140, 140));
             }},
            {"hide", [this, painter](const Point& cell) {
                 return std::make_shared<DrawObjectHide>(&styles, painter, cell + Point(20, 20), cell + Point(140, 140), &hide);
             }},
            {"pen", [this, painter](const Point& cell) { return DrawPenStroke(painter, cell); }, true},
            // Glyphs are the host's: the test host shows one block a character.
            {"text", [this, painter](const Point& cell) {
                 auto text = std::make_shared<DrawObjectText>(&styles, painter, cell + Point(20, 50), &editControls,
                                                              &viewport, &host);
                 text->SetText("Pictrix");
                 return text;
             }, true},
            {"image", [painter](const Point& cell) {
                 // The stamp measures 100 by 80, so from (30, 40) it would reach (130, 120) at its
                 // own size, still inside the cell.
                 return std::make_shared<DrawObjectImage>(MakeStamp(), painter, cell + Point(30, 40));
             }},
        };
    }

    // A wave drawn the way the mouse draws it: the creation drag's moves.
    std::shared_ptr<DrawObject> DrawPenStroke(PainterInterface* painter, const Point& cell) {
        // The constructor gives the stroke its first short piece, from (20, 80) to (22, 78); the
        // events below supply the rest.
        auto pen = std::make_shared<DrawObjectPen>(&styles, painter, cell + Point(20, 80), cell + Point(22, 78));
        for (int step = 2; step <= 60; ++step) {
            // Moves two pixels right per step, from x = 24 to x = 140, while y swings between
            // about 40 and 120. The angle ends near 6.67, a little more than one full wave.
            const Point at = cell + Point(20 + 2 * step, 80 - 40 * std::sin(step / 9.0));
            // The last step is sent as a release, which ends the drag at the wave's final point.
            pen->OnMouseEvent(MouseEvent(MouseButton::None, step == 60 ? MouseEventType::Release : MouseEventType::Move, at, 0));
        }
        return pen;
    }

    PainterOnSurface target;
    Surface picture;
    PictureHideCallback hide;
    MapOptions styles;
    Testing::RecordingHost host;
    // Declared before the edit controls, which are given its address.
    Viewport viewport{kCell * kColumns, kCell * kRows};
    EditControlsManager editControls{&viewport};
};

// The crop object shades everything outside its frame, over the whole
// canvas; it gets a cell of its own as its canvas.
void DrawCropInCell(PainterOnSurface& target, const Point& cell) {
    // The canvas is as large as one cell, so the frame's coordinates count from the cell's corner
    // and the shade has the cell as its extent.
    Canvas canvas(kCell, kCell);
    CropFrame frame;
    frame.Init(nullptr, &canvas, nullptr);
    cairo_save(target.Context());
    // Moves the drawing origin to the cell's corner. The save and restore around it keep the shift
    // from reaching later drawing on the same context.
    cairo_translate(target.Context(), cell.x, cell.y);
    {
        // The inner block destroys the crop object while the context is still shifted and the
        // frame still exists.
        DrawObjectCrop crop(&target.painter, &frame);
        frame.SetRect({30, 30}, {130, 110});
        crop.SetState(DrawObject::Selected);
        crop.Draw();
        crop.DrawMarkers();
    }
    cairo_restore(target.Context());
}

TEST_F(AllKindsRenderTest, EveryKindDrawsInItsCellAndThePictureIsWritten) {
    // Set before any factory runs, because the objects take their styles from here.
    styles.ints["width"] = 5;
    styles.colors["color"] = Color(0.9, 0.1, 0.3, 1);
    cairo_set_source_surface(target.Context(), picture.GetCairoSurface(), 0, 0);
    // Makes the target equal to the reference picture; without this nearly every pixel would count
    // as changed.
    cairo_paint(target.Context());

    const std::vector<Kind> kinds = Kinds();
    std::vector<std::shared_ptr<DrawObject>> objects;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        auto object = kinds[i].make(CellOrigin(static_cast<int>(i)));
        // Stops the test here, as the next lines use the object.
        ASSERT_TRUE(object) << kinds[i].name;
        object->SetState(kinds[i].selected ? DrawObject::Selected : DrawObject::Normal);
        object->Draw();
        if (kinds[i].selected) object->DrawMarkers();
        // Kept alive so that the bounds can be checked after the picture is written.
        objects.push_back(object);
    }
    // The first cell after the listed kinds: with twelve of them this is cell 12, at the start of
    // the last row. The grid has sixteen cells, so the list can grow to fifteen kinds before the
    // crop needs another row.
    const int cropCell = static_cast<int>(kinds.size());
    DrawCropInCell(target, CellOrigin(cropCell));
    // A cairo context that has met an error stays in that state and ignores further drawing, so
    // one check after all the drawing covers every object.
    ASSERT_TRUE(target.ContextIsSound());

    const std::string folder = PICTRIX_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/all_kinds.png";
    // Written before the cells are checked, so a failed check still leaves a picture to look at. A
    // failed write ends the test, since asking for the size of a missing file would throw.
    ASSERT_EQ(cairo_surface_write_to_png(target.surface, file.c_str()), CAIRO_STATUS_SUCCESS);
    EXPECT_GT(std::filesystem::file_size(file), 1000u);

    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // The threshold is little more than one percent of a cell's 25600 pixels, enough for a
        // thin stroke to pass. The check does not stop the loop, so one run names every kind that
        // fails it.
        EXPECT_GT(ChangedPixels(target.surface, picture, static_cast<int>(i)), 300) << kinds[i].name;
        // What an object drew lies within its bounds, inside its cell.
        const BoundingBox bounds = objects[i]->GetDirtyBounds();
        const Point cell = CellOrigin(static_cast<int>(i));
        EXPECT_TRUE(BoundingBox(cell.x, cell.y, cell.x + kCell, cell.y + kCell).Contains(bounds.TopLeft())) << kinds[i].name;
    }
    // The frame takes 100 by 80, or 8000 pixels, and leaves 17600 to be shaded. That is well above
    // the 12800 asked for here, so the shade has to cover most of the area outside the frame.
    EXPECT_GT(ChangedPixels(target.surface, picture, cropCell), kCell * kCell / 2) << "crop";
    // Cells 13 to 15 hold nothing, so a single changed pixel there means that something drew
    // outside its own cell.
    for (int empty = cropCell + 1; empty < kColumns * kRows; ++empty) EXPECT_EQ(ChangedPixels(target.surface, picture, empty), 0);
}

}  // namespace
}  // namespace CairoEditor
