/*
 * Drives a canvas through sizing, cropping, image loading and painting, and checks the geometry
 * after each step. A geometry holds eight numbers: canvas size, image offset, and the origin and
 * size of the visible part, in canvas coordinates. The picture used most encodes its own
 * coordinates in red and green, so one pixel read from a painted target tells which picture pixel
 * landed there. Painting goes into a target that can be larger than the canvas, which separates
 * outer colour, fill and picture in one pass.
 */
#include "editor/canvas.h"

#include <gtest/gtest.h>

#include <utility>

namespace CairoEditor {
namespace {

using Bytes = std::vector<unsigned char>;

// Notes what the canvas reports, in order. Equal sizes are kept as separate entries, so a forced
// report that repeats the last size still shows up.
class RecordingObserver : public CanvasObserver {
public:
    void OnCanvasImageChanged() override { ++imageChanges; }
    void OnCanvasSizeChanged(int width, int height) override { sizes.emplace_back(width, height); }

    int imageChanges = 0;
    std::vector<std::pair<int, int>> sizes;
};

Surface SolidSurface(int width, int height, const Color& color) {
    Surface surface(width, height);
    cairo_t* cr = cairo_create(surface.GetCairoSurface());
    // The source keeps the colour's alpha, so a translucent colour gives a translucent picture.
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    cairo_paint(cr);
    cairo_destroy(cr);
    return surface;
}

// A picture whose pixel (x, y) has red x / 255 and green y / 255.
Surface RampSurface(int width, int height) {
    Surface surface(width, height);
    cairo_t* cr = cairo_create(surface.GetCairoSurface());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Dividing by 255 makes an 8-bit channel hold exactly x or y, which works for
            // coordinates up to 255. The one-unit rectangles lie on the pixel grid, so neighbours
            // don't blend. Blue stays 0.
            cairo_set_source_rgb(cr, x / 255.0, y / 255.0, 0);
            cairo_rectangle(cr, x, y, 1, 1);
            cairo_fill(cr);
        }
    }
    cairo_destroy(cr);
    return surface;
}

Bytes PngOf(const Surface& surface) {
    Bytes png;
    // EXPECT is used because ASSERT can't return from a function that has a result. After a failed
    // write the caller still gets whatever bytes there are.
    EXPECT_TRUE(surface.WritePng(png).IsSuccess());
    return png;
}

// Outer colour and fill both have blue 1 while the ramp has blue 0, so no ramp pixel can be
// mistaken for either of them.
constexpr Color kOuter(0, 0, 1, 1);
// Equals the fill colour a new canvas starts with, so the tests never have to set it.
constexpr Color kFill(1, 1, 1, 1);

// Paints the canvas at (margin, margin) of a larger target.
Surface Painted(const Canvas& canvas, int width, int height, int margin) {
    Surface target(width, height);
    cairo_t* cr = cairo_create(target.GetCairoSurface());
    // Canvas pixel (x, y) lands on target pixel (x + margin, y + margin). With margin 0 a target
    // of the canvas size shows no surroundings.
    cairo_translate(cr, margin, margin);
    canvas.Paint(cr);
    // A cairo context keeps its first error, so one check here covers all the drawing calls before
    // it.
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cr);
    return target;
}

// The colour expected where ramp pixel (x, y) is shown. It must use the same formula as the ramp
// picture.
Color Ramp(int x, int y) {
    return Color(x / 255.0, y / 255.0, 0, 1);
}

TEST(CanvasTest, StartsWithSizeAndNoImage) {
    Canvas canvas(300, 200);
    // The visible part starts empty, not as large as the canvas.
    EXPECT_EQ(canvas.GetGeometry(), (CanvasGeometry{300, 200, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(canvas.HasImage());
    // The image holder exists even without a picture. Only the cairo surface inside it is null, so
    // that surface is what has to be tested before use.
    ASSERT_NE(canvas.GetImage(), nullptr);
    EXPECT_EQ(canvas.GetImage()->GetCairoSurface(), nullptr);
    EXPECT_EQ(canvas.GetFillColor(), kFill);
    EXPECT_EQ(canvas.GetOuterColor(), Color(0, 0, 0, 0));
    EXPECT_FALSE(canvas.GetTransparentAutoCrop());
}

TEST(CanvasTest, ObserverHearsOfSizeChanges) {
    Canvas canvas(10, 20);
    RecordingObserver observer;
    canvas.SetObserver(&observer);
    canvas.SetSize(10, 20);        // unchanged: silent
    canvas.SetSize(10, 20, true);  // forced
    canvas.SetSize(11, 20);
    canvas.SetGeometry({11, 20, -5, -5, 1, 1, 3, 3});  // same size: silent
    canvas.SetGeometry({40, 30, 0, 0, 0, 0, 40, 30});
    // Loading a picture resizes the canvas to it, but 40 x 30 is already the current size. The 8 x
    // 6 picture that follows does change the size and is reported.
    canvas.LoadPng(PngOf(SolidSurface(40, 30, kOuter)));  // same size: silent
    canvas.LoadPng(PngOf(SolidSurface(8, 6, kOuter)));
    const std::vector<std::pair<int, int>> expected{{10, 20}, {10, 20}, {11, 20}, {40, 30}, {8, 6}};
    EXPECT_EQ(observer.sizes, expected);
    // Loading a picture directly doesn't count as an image change for the observer, only a
    // possible change of size.
    EXPECT_EQ(observer.imageChanges, 0);
    EXPECT_EQ(canvas.GetGeometry(), (CanvasGeometry{8, 6, 0, 0, 0, 0, 8, 6}));
}

TEST(CanvasTest, SetGeometryRestoresEveryField) {
    Canvas canvas(1, 1);
    // The fields are taken over as given, with no picture loaded that could back them.
    const CanvasGeometry geometry{100, 60, -10, -20, 0, 0, 90, 40};
    canvas.SetGeometry(geometry);
    EXPECT_EQ(canvas.GetGeometry(), geometry);
}

TEST(CanvasTest, BytesThatAreNoPngLeaveNoImage) {
    Canvas canvas(6, 4);
    canvas.SetOuterColor(kOuter);
    canvas.LoadPng(PngOf(RampSurface(3, 3)));
    // The load shrank the canvas to 3 x 3, so the size is set back before the failing load is
    // tried.
    canvas.SetSize(6, 4);
    canvas.SetGeometry({6, 4, 2, 1, 1, 1, 2, 2});
    const Bytes broken{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    canvas.LoadPng(broken);
    EXPECT_FALSE(canvas.HasImage());
    EXPECT_EQ(canvas.GetImage()->GetCairoSurface(), nullptr) << "no error surface is kept";
    // A failed load clears the image offset and the visible origin but leaves the canvas size and
    // the visible size as they were.
    EXPECT_EQ(canvas.GetGeometry(), (CanvasGeometry{6, 4, 0, 0, 0, 0, 2, 2}));

    // The canvas covers x 2 to 7 and y 2 to 5 of the target. All of it must be fill, with nothing
    // left over from the earlier ramp.
    const Surface target = Painted(canvas, 10, 8, 2);
    EXPECT_EQ(target.GetPixel(0, 0), kOuter);
    EXPECT_EQ(target.GetPixel(9, 7), kOuter);
    for (unsigned y = 2; y < 6; ++y) {
        for (unsigned x = 2; x < 8; ++x) {
            EXPECT_EQ(target.GetPixel(x, y), kFill) << x << "," << y;
        }
    }
}

TEST(CanvasTest, PaintShowsOnlyTheVisiblePart) {
    Canvas canvas(1, 1);
    canvas.SetOuterColor(kOuter);
    // The temporary picture is gone after this statement, so the canvas needs its own hold on the
    // pixels.
    canvas.SetImage(RampSurface(20, 10).GetCairoSurface());
    EXPECT_EQ(canvas.GetGeometry(), (CanvasGeometry{20, 10, 0, 0, 0, 0, 20, 10}));
    canvas.Crop(BoundingBox(5, 2, 30, 12));  // reaches beyond the picture
    // The box is 25 x 10. The picture moves by (-5, -2), and what remains of it is 20 - 5 = 15
    // wide and 10 - 2 = 8 high.
    EXPECT_EQ(canvas.GetGeometry(), (CanvasGeometry{25, 10, -5, -2, 0, 0, 15, 8}));

    const Surface target = Painted(canvas, 30, 14, 1);
    EXPECT_EQ(target.GetPixel(0, 0), kOuter);
    EXPECT_EQ(target.GetPixel(1, 1), Ramp(5, 2));
    // Target (15, 8) is canvas (14, 7), which shows the picture's last pixel (14 + 5, 7 + 2) =
    // (19, 9).
    EXPECT_EQ(target.GetPixel(15, 8), Ramp(19, 9));
    EXPECT_EQ(target.GetPixel(16, 1), kFill) << "right of the picture";
    EXPECT_EQ(target.GetPixel(1, 9), kFill) << "below the picture";
    EXPECT_EQ(target.GetPixel(25, 10), kFill);
    EXPECT_EQ(target.GetPixel(26, 1), kOuter);

    canvas.SetTransparentAutoCrop(true);
    // The visible part is only 2 x 2 here, yet with transparent auto crop on, pixels outside it
    // show the picture too.
    canvas.SetGeometry({25, 10, 0, 0, 0, 0, 2, 2});
    const Surface whole = Painted(canvas, 30, 14, 1);
    EXPECT_EQ(whole.GetPixel(10, 5), Ramp(9, 4)) << "the whole canvas shows the picture";
}

TEST(CanvasTest, CropRoundsOutwardAndMovesTheImage) {
    // Each case crops a given geometry without a picture. The fractional box starts at 10 and is
    // 100 wide for a width of 99.6, where rounding both edges outward would give 101. Image
    // offsets add up over repeated crops, as in -10 - 20 = -30. A box that misses the visible part
    // gives a visible size of 0 on that axis, never a negative one.
    const struct {
        const char* name;
        CanvasGeometry before;
        BoundingBox box;
        CanvasGeometry after;
    } cases[] = {
        {"fractional box", {200, 100, 0, 0, 0, 0, 200, 100}, BoundingBox(10.5, 20.2, 110.1, 80.0),
         {100, 60, -10, -20, 0, 0, 100, 60}},
        {"box beyond the picture", {200, 100, 0, 0, 0, 0, 200, 100}, BoundingBox(-10, -10, 250, 50),
         {260, 60, 10, 10, 10, 10, 200, 50}},
        {"crop of a crop", {100, 60, -10, -20, 0, 0, 100, 60}, BoundingBox(20, 10, 50, 40),
         {30, 30, -30, -30, 0, 0, 30, 30}},
        {"box wholly right of the visible part", {200, 100, 0, 0, 0, 0, 100, 100}, BoundingBox(150, 0, 190, 80),
         {40, 80, -150, 0, 0, 0, 0, 80}},
        {"box wholly below the visible part", {200, 100, 0, 0, 0, 0, 200, 50}, BoundingBox(0, 60, 100, 90),
         {100, 30, 0, -60, 0, 0, 100, 0}},
        {"box wholly left and above", {300, 300, -100, -100, 100, 100, 100, 100}, BoundingBox(0, 0, 50, 50),
         {50, 50, -100, -100, 100, 100, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(1, 1);
        canvas.SetGeometry(c.before);
        canvas.Crop(c.box);
        EXPECT_EQ(canvas.GetGeometry(), c.after);
    }
}

TEST(CanvasTest, GrowthAfterCropOutsideTheVisiblePartShowsNoPicture) {
    Canvas canvas(1, 1);
    canvas.SetOuterColor(kOuter);
    canvas.SetImage(RampSurface(40, 10).GetCairoSurface());
    canvas.SetGeometry({40, 10, 0, 0, 0, 0, 10, 10});  // only the left quarter was selected
    canvas.Crop(BoundingBox(20, 0, 30, 10));
    // The empty visible part has to survive the growth below. Otherwise picture columns that were
    // never selected would appear.
    EXPECT_EQ(canvas.GetGeometry().visibleWidth, 0);
    canvas.SetSize(40, 10);  // grown back, for example to fit an object
    const Surface target = Painted(canvas, 40, 10, 0);
    for (unsigned x = 0; x < 40; ++x) {
        EXPECT_EQ(target.GetPixel(x, 5), kFill) << x;
    }
}

TEST(CanvasTest, CropOfAnAbsurdBoxStaysDefined) {
    Canvas canvas(10, 10);
    // These values are far outside the range of int, and converting such a double to int is
    // undefined in C++, so they must be limited first.
    canvas.Crop(BoundingBox(-1e300, -1e300, 1e300, 1e300));
    // This box has an ordinary size of 5 x 5, but its origin alone is too large for an int.
    canvas.Crop(BoundingBox(1e12, 1e12, 1e12 + 5, 1e12 + 5));
    EXPECT_GE(canvas.GetGeometry().visibleWidth, 0);
    EXPECT_GE(canvas.GetGeometry().visibleHeight, 0);
}

TEST(CanvasTest, LoadPngRegionShowsTheRegionOfTheSharedImage) {
    Canvas canvas(1, 1);
    canvas.SetOuterColor(kOuter);
    std::shared_ptr<Surface> shared = canvas.GetImage();
    canvas.LoadPngRegion(PngOf(RampSurface(30, 20)), 4, 6, 10, 8);
    EXPECT_EQ(canvas.GetImage(), shared) << "the decoded picture replaces the surface inside the shared image";
    // The whole picture is kept. Only the geometry picks out the region, by an offset of (-4, -6).
    EXPECT_EQ(shared->GetWidth(), 30);
    EXPECT_EQ(canvas.GetGeometry(), (CanvasGeometry{10, 8, -4, -6, 0, 0, 10, 8}));
    const Surface target = Painted(canvas, 10, 8, 0);
    EXPECT_EQ(target.GetPixel(0, 0), Ramp(4, 6));
    EXPECT_EQ(target.GetPixel(9, 7), Ramp(13, 13));
}

TEST(CanvasTest, LoadPngRegionLargerThanThePictureLoadsItWhole) {
    Canvas canvas(1, 1);
    std::shared_ptr<Surface> shared = canvas.GetImage();
    canvas.LoadPngRegion(PngOf(RampSurface(30, 20)), 0, 0, 31, 10);
    // The fallback puts a new image in place, so others that hold the old one don't see the loaded
    // picture.
    EXPECT_NE(canvas.GetImage(), shared);
    EXPECT_EQ(canvas.GetGeometry(), (CanvasGeometry{30, 20, 0, 0, 0, 0, 30, 20}));
}

// The region's offset counts as well as its size.
TEST(CanvasTest, LoadPngRegionBeyondThePictureLoadsItWhole) {
    struct Region {
        int x, y, w, h;
    };
    // 25 + 10 = 35 passes the width of 30, and 15 + 10 = 25 passes the height of 20. With
    // 2147483647 the sum of offset and width would overflow an int. Empty and negative sizes also
    // fall back to the whole picture.
    for (const Region& r : {Region{25, 0, 10, 10}, Region{0, 15, 10, 10}, Region{-1, 0, 10, 10},
                            Region{0, -1, 10, 10}, Region{1, 0, 30, 20}, Region{2147483647, 0, 10, 10},
                            Region{0, 0, 0, 5}, Region{0, 0, 5, -3}}) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " " << r.w << "x" << r.h);
        Canvas canvas(1, 1);
        canvas.LoadPngRegion(PngOf(RampSurface(30, 20)), r.x, r.y, r.w, r.h);
        EXPECT_EQ(canvas.GetGeometry(), (CanvasGeometry{30, 20, 0, 0, 0, 0, 30, 20}));
    }
    Canvas exact(1, 1);
    // 20 + 10 = 30 and 12 + 8 = 20 end exactly on the picture's edges, which still counts as
    // inside.
    exact.LoadPngRegion(PngOf(RampSurface(30, 20)), 20, 12, 10, 8);
    EXPECT_EQ(exact.GetGeometry(), (CanvasGeometry{10, 8, -20, -12, 0, 0, 10, 8}));
}

TEST(CanvasTest, FailedLoadPngRegionLeavesTheSharedImageAlone) {
    Canvas canvas(1, 1);
    canvas.SetImage(RampSurface(5, 5).GetCairoSurface());
    std::shared_ptr<Surface> heldElsewhere = canvas.GetImage();
    Bytes truncated = PngOf(RampSurface(30, 20));
    // Half of the file still begins like a PNG, so the failure comes while decoding. Decoding must
    // therefore finish before the shared image is touched.
    truncated.resize(truncated.size() / 2);
    canvas.LoadPngRegion(truncated, 0, 0, 10, 10);
    EXPECT_EQ(heldElsewhere->GetWidth(), 5);
    EXPECT_TRUE(heldElsewhere->IsValid());
    // The canvas lets go of the shared image and takes an empty one, while its geometry stays.
    EXPECT_FALSE(canvas.HasImage());
    EXPECT_EQ(canvas.GetImage()->GetCairoSurface(), nullptr);
    EXPECT_EQ(canvas.GetGeometry(), (CanvasGeometry{5, 5, 0, 0, 0, 0, 5, 5}));
}

TEST(CanvasTest, SetImageOfNoPictureKeepsTheGeometry) {
    // For a negative size cairo returns a surface in an error state, not null. The next one is
    // valid but has no pixels.
    cairo_surface_t* error = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, -1, -1);
    cairo_surface_t* empty = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 7);
    cairo_surface_t* inputs[] = {nullptr, error, empty};
    for (cairo_surface_t* input : inputs) {
        Canvas canvas(12, 9);
        canvas.SetGeometry({12, 9, -3, -3, 2, 2, 5, 5});
        canvas.SetImage(input);
        EXPECT_FALSE(canvas.HasImage());
        EXPECT_EQ(canvas.GetImage()->GetCairoSurface(), nullptr);
        EXPECT_EQ(canvas.GetGeometry(), (CanvasGeometry{12, 9, 0, 0, 0, 0, 5, 5}));

        canvas.SetGeometry({12, 9, -3, -3, 2, 2, 5, 5});
        canvas.SetImageRegion(input, 1, 1, 4, 4);
        EXPECT_EQ(canvas.GetImage()->GetCairoSurface(), nullptr);
        // Unlike the plain setter above, the region setter leaves every field alone when there is
        // no picture.
        EXPECT_EQ(canvas.GetGeometry(), (CanvasGeometry{12, 9, -3, -3, 2, 2, 5, 5}));
        // Only the context check inside the helper matters here: painting without a picture must
        // not put cairo into an error state.
        Painted(canvas, 14, 11, 1);
    }
    cairo_surface_destroy(error);
    cairo_surface_destroy(empty);
}

TEST(CanvasTest, SetImageRegionTrustsTheRegion) {
    Canvas canvas(1, 1);
    Surface picture = RampSurface(8, 8);
    canvas.SetImageRegion(picture.GetCairoSurface(), 2, 3, 20, 20);
    EXPECT_EQ(canvas.GetImage()->GetCairoSurface(), picture.GetCairoSurface());
    // 2 + 20 passes the picture's 8 pixels, yet the region is accepted as given, unlike when
    // loading from PNG bytes. The surface is shared, not copied.
    EXPECT_EQ(canvas.GetGeometry(), (CanvasGeometry{20, 20, -2, -3, 0, 0, 20, 20}));
}

TEST(CanvasTest, ClipAndPaintOuter) {
    Canvas canvas(4, 3);
    canvas.SetOuterColor(Color(1, 0, 0, 1));
    Surface target(8, 6);
    cairo_t* cr = cairo_create(target.GetCairoSurface());
    // This runs before the translation and the clip, so it reaches the whole target.
    canvas.PaintOuter(cr);
    cairo_translate(cr, 2, 2);
    // The clip covers x 2 to 5 and y 2 to 4 of the target. The green paint has no bounds of its
    // own, so the clip alone decides where it stops.
    canvas.Clip(cr);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    EXPECT_EQ(target.GetPixel(1, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(target.GetPixel(2, 2), Color(0, 1, 0, 1));
    EXPECT_EQ(target.GetPixel(5, 4), Color(0, 1, 0, 1));
    EXPECT_EQ(target.GetPixel(6, 4), Color(1, 0, 0, 1));
    EXPECT_EQ(target.GetPixel(5, 5), Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace CairoEditor
