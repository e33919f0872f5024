// Every tool of the editor used on the real program as a person would: each
// chosen on the tool strip (a shape in the context panel's row) with the
// real pointer, then a drag, a click and typed text, a picture pasted from
// another program, and a crop; each step is seen on the screen, and the
// saved picture holds them all.

#include "program_desktop_fixture.h"

#ifdef PICTRIX_PROGRAM

using namespace panel_commands;

namespace desktop {
namespace {

constexpr std::uint32_t kBase = 0xF0E0C0;
constexpr std::uint32_t kPasted = 0x10C0C0;
constexpr int kWidth = 800, kHeight = 500;

// A box of the picture, in its own pixels.
struct Box {
    int left, top, right, bottom;
};

// The hide patch has something to hide: a fine black and white chequer.
constexpr Box kChequer{40, 40, 200, 160};

bool WriteToolsPicture(const std::filesystem::path& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgb(context, 0xF0 / 255.0, 0xE0 / 255.0, 0xC0 / 255.0);
    cairo_paint(context);
    for (int y = kChequer.top; y < kChequer.bottom; y += 2) {
        for (int x = kChequer.left; x < kChequer.right; x += 2) {
            const bool dark = ((x + y) / 2) % 2 == 0;
            cairo_set_source_rgb(context, dark ? 0 : 1, dark ? 0 : 1, dark ? 0 : 1);
            cairo_rectangle(context, x, y, 2, 2);
            cairo_fill(context);
        }
    }
    cairo_destroy(context);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

// The picture's colour under the crop's half-black shade.
std::uint32_t ShadeOf(std::uint32_t colour) {
    std::uint32_t shaded = 0;
    for (int shift : {0, 8, 16}) shaded |= (((colour >> shift) & 0xFF) / 2) << shift;
    return shaded;
}

// What a box shows, read from the screen or from a saved picture.
using PixelAt = std::function<std::optional<std::uint32_t>(int x, int y)>;

// How many pixels of the box (every second one) differ from the picture's own colour.
int ChangedIn(const PixelAt& pixel, Box box) {
    int changed = 0;
    for (int y = box.top; y < box.bottom; y += 2)
        for (int x = box.left; x < box.right; x += 2) changed += Near(pixel(x, y), kBase, 24) ? 0 : 1;
    return changed;
}

// How many neighbours in a row differ strongly: a chequer's half, a pixelated patch's few.
int EdgesIn(const PixelAt& pixel, Box box) {
    int edges = 0;
    for (int y = box.top; y < box.bottom; y += 3) {
        for (int x = box.left; x + 1 < box.right; ++x) {
            const auto a = pixel(x, y), b = pixel(x + 1, y);
            edges += a && b && !Near(a, *b, 40) ? 1 : 0;
        }
    }
    return edges;
}

class ProgramToolsDesktopTest : public ProgramDesktopTest {
protected:
    // Where the picture's (0, 0) is on the screen: the first pixel of its
    // own colour along the middle row and column of the view.
    bool FindPicture() {
        const RootPoint centre = ViewCentre();
        int left = -1, top = -1;
        for (int x = area_.x; x < centre.x && left < 0; ++x)
            if (Near(Desktop().Pixel(x, centre.y), kBase, 4)) left = x;
        for (int y = area_.y; y < centre.y && top < 0; ++y)
            if (Near(Desktop().Pixel(centre.x, y), kBase, 4)) top = y;
        picture_ = RootPoint{left, top};
        return left >= 0 && top >= 0;
    }
    RootPoint At(int x, int y) const { return RootPoint{picture_.x + x, picture_.y + y}; }
    PixelAt OnScreen() {
        return [this](int x, int y) { return Desktop().Pixel(picture_.x + x, picture_.y + y); };
    }
    void Drag(int fromX, int fromY, int toX, int toY) { DragInView(At(fromX, fromY), At(toX, toY)); }
    void Type(const std::string& text) {
        for (char c : text) Desktop().TapKey(static_cast<unsigned long>(c));
    }
    // Waits until the box shows at least `pixels` changed pixels.
    bool Drawn(Box box, int pixels) {
        return WaitUntil([&] { return ChangedIn(OnScreen(), box) >= pixels; });
    }

    RootPoint picture_;
};

TEST_F(ProgramToolsDesktopTest, EveryToolAnnotatesThePictureAndTheSavedFileHoldsIt) {
    const auto picture = folder_ / "picture.png";
    ASSERT_TRUE(WriteToolsPicture(picture));
    // A prepared picture, shown where it lay on the screen: at its own size.
    ASSERT_TRUE(run_->Start(Arguments({"-temp", picture.string(), "-screenshotInfo", "400_300_0_0_800_500"})));
    ASSERT_TRUE(WaitForEditor()) << "no editor for the picture";
    ASSERT_TRUE(WaitUntil([&] { return FindPicture(); })) << "the picture is not shown";
    Shot("opened");
    ASSERT_EQ(ChangedIn(OnScreen(), {220, 40, 780, 460}), 0) << "the picture is not where it was looked for";
    const int chequerEdges = EdgesIn(OnScreen(), kChequer);

    // The drawing tools, each dragged over a box of its own.
    struct Stroke {
        const char* name;
        int command;  // on the tool strip
        int shape;    // then in the context panel's row, or -1
        Box box;
    };
    const Stroke strokes[] = {
        {"arrow", kArrowTool, -1, {250, 60, 380, 140}},   {"line", kShapeTool, 3, {420, 60, 560, 140}},
        {"marker", kPenTool, -1, {600, 60, 760, 140}},    {"rectangle", kShapeTool, 0, {40, 200, 200, 300}},
        {"ellipse", kShapeTool, 1, {220, 200, 320, 300}}, {"star", kShapeTool, 2, {440, 330, 560, 450}},
    };
    for (const Stroke& s : strokes) {
        SCOPED_TRACE(s.name);
        ClickOnStrip(s.command);
        if (s.shape >= 0) {
            ASSERT_TRUE(Desktop().WaitForStillScreen());
            ClickOnShape(s.shape);
        }
        ASSERT_TRUE(Desktop().WaitForStillScreen());
        Drag(s.box.left, s.box.top, s.box.right, s.box.bottom);
        EXPECT_TRUE(Drawn(s.box, 20)) << "nothing drawn";
        Shot(s.name);
    }

    // A text typed where the text tool was clicked.
    const Box textBox{500, 220, 700, 290};
    ClickOnStrip(kTextTool);
    ASSERT_TRUE(Desktop().WaitForStillScreen());
    Desktop().Click(At(510, 235).x, At(510, 235).y);
    ASSERT_TRUE(Desktop().WaitForStillScreen());
    Type("hello");
    EXPECT_TRUE(Drawn(textBox, 10)) << "the text does not show";
    Shot("text");

    // The hide patch over the chequer pixelates it.
    ClickOnStrip(kHideTool);
    ASSERT_TRUE(Desktop().WaitForStillScreen());
    Drag(kChequer.left, kChequer.top, kChequer.right, kChequer.bottom);
    const Box inside{kChequer.left + 12, kChequer.top + 12, kChequer.right - 12, kChequer.bottom - 12};
    EXPECT_TRUE(WaitUntil([&] { return EdgesIn(OnScreen(), inside) * 10 < chequerEdges; }))
        << "the chequer still shows: " << EdgesIn(OnScreen(), inside) << " of " << chequerEdges;
    Shot("hide");

    // A picture another program put on the clipboard, pasted into the middle of the view.
    const auto pasted = folder_ / "pasted.png";
    ASSERT_TRUE(WritePicture(pasted, kPasted, 100, 60));
    ChildProcess* xclip = Desktop().Spawn({"xclip", "-selection", "clipboard", "-t", "image/png", "-i", pasted.string()});
    ASSERT_TRUE(xclip);
    ASSERT_TRUE(WaitUntil([&] { return Desktop().SelectionOwned("CLIPBOARD"); })) << "xclip took no clipboard";
    Chord(XK_Control_L, XK_v);
    EXPECT_TRUE(WaitUntil([&] { return Near(Desktop().Pixel(ViewCentre().x, ViewCentre().y), kPasted, 12); }))
        << "the pasted picture is not in the middle of the view";
    Shot("pasted");

    // Cropped to a frame dragged inside the picture's edges, applied with Enter.
    ClickOnStrip(kCropTool);
    ASSERT_TRUE(Desktop().WaitForStillScreen());
    Drag(20, 20, 780, 480);
    ASSERT_TRUE(Desktop().WaitForStillScreen());
    Shot("crop-frame");
    EXPECT_TRUE(Near(Desktop().Pixel(At(5, 5).x, At(5, 5).y), ShadeOf(kBase), 12)) << "no shade outside the frame";
    Desktop().TapKey(XK_Return);
    // Outside the frame the picture was shaded; cropped, the view shows its own colour there.
    EXPECT_TRUE(WaitUntil([&] { return !Near(Desktop().Pixel(At(5, 5).x, At(5, 5).y), ShadeOf(kBase), 12); }))
        << "the crop was not applied";
    ASSERT_TRUE(Desktop().WaitForStillScreen());
    Shot("cropped");

    // Saved to the downloads folder: every step is in the file.
    Chord(XK_Control_L, XK_s);
    ASSERT_EQ(run_->WaitForExit(std::chrono::seconds(20)), 1);
    const auto files = Downloads();
    ASSERT_EQ(files.size(), 1u);
    cairo_surface_t* saved = cairo_image_surface_create_from_png(files[0].c_str());
    ASSERT_EQ(cairo_surface_status(saved), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(saved), 760) << "not cropped";
    EXPECT_EQ(cairo_image_surface_get_height(saved), 460) << "not cropped";
    cairo_surface_flush(saved);
    const PixelAt inFile = [&](int x, int y) -> std::optional<std::uint32_t> {
        x -= 20;  // the crop's own origin
        y -= 20;
        if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(saved) || y >= cairo_image_surface_get_height(saved))
            return std::nullopt;
        const unsigned char* row = cairo_image_surface_get_data(saved) + y * cairo_image_surface_get_stride(saved);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    };
    for (const Stroke& s : strokes) EXPECT_GE(ChangedIn(inFile, s.box), 20) << s.name << " is not in the file";
    EXPECT_GE(ChangedIn(inFile, textBox), 10) << "the text is not in the file";
    EXPECT_LT(EdgesIn(inFile, inside) * 10, chequerEdges) << "the file shows the chequer";
    EXPECT_TRUE(Near(inFile(400, 250), kPasted, 12)) << "the pasted picture is not in the file";
    EXPECT_NE(ReadText(files[0]).find("hello"), std::string::npos) << "the text is not the file's comment";
    cairo_surface_destroy(saved);
}

}  // namespace
}  // namespace desktop

#endif
