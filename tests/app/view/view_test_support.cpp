/*
 * Puts the view into a frame window, gives it an editor with a picture in two colours and drives
 * it with messages sent synchronously. SetUp only creates the windows; OpenPicture has to follow
 * before CanvasToClient, which asks the editor's viewport. Pixels can be read from the view's back
 * buffer or from what the backend presented for the frame.
 */
#include "view_test_support.h"

#include "platform/win/input.h"
#include "platform/win/text.h"
#include "platform/win/window.h"

#include <cairo.h>

#include <algorithm>
#include <filesystem>

namespace view_testing {

void ViewTest::SetUp() {
    HeadlessTest::SetUp();
    // A popup without a border has a client area as large as its window. The view fills it from
    // (0, 0), so view and frame share client coordinates, which Presented relies on.
    frame.window = MakeWindow(WS_POPUP | WS_VISIBLE, nullptr, RECT{50, 40, 50 + ClientWidth, 40 + ClientHeight});
    view = std::make_unique<CPictrixView>();
    viewWindow = view->CreateView(frame.window);
    ASSERT_TRUE(viewWindow);
    ::MoveWindow(viewWindow, 0, 0, ClientWidth, ClientHeight, TRUE);
}

void ViewTest::TearDown() {
    // The view goes first, while the fixture's pointer still keeps its editor alive. Then the
    // fixture and the frame drop their shares, and the base fixture ends last.
    view.reset();
    editor.reset();
    frame.editor.reset();
    HeadlessTest::TearDown();
}

CairoEditor::Surface ViewTest::MakePicture(int width, int height) {
    CairoEditor::Surface picture(width, height);
    cairo_t* context = cairo_create(picture.GetCairoSurface());
    cairo_set_source_rgb(context, 0.1, 0.2, 0.6);
    // The division is done in floating point, so an odd width such as 5 splits at 2.5 and its
    // middle column mixes both colours.
    cairo_rectangle(context, 0, 0, width / 2.0, height);
    cairo_fill(context);
    cairo_set_source_rgb(context, 1.0, 0.85, 0.1);
    cairo_rectangle(context, width / 2.0, 0, width - width / 2.0, height);
    cairo_fill(context);
    cairo_destroy(context);
    cairo_surface_flush(picture.GetCairoSurface());
    return picture;
}

void ViewTest::OpenPicture(int width, int height) {
    // The editor receives the view's address for two roles but does not own it.
    editor = std::make_shared<CairoEditor::VectorEditor>(width, height, view.get(), view.get());
    CairoEditor::Surface picture = MakePicture(width, height);
    editor->SetImage(picture.GetCairoSurface());
    frame.editor = editor;
    // The tools change to the new editor before the view links them, so no linked tool still
    // refers to an earlier one.
    for (GlobalTool* tool : frame.GlobalTools()) tool->SetOptionStore(editor);
    view->SetFrame(&frame);
    view->AttachEditor(editor);
    view->LinkGlobalTools(frame.GlobalTools());
}

void ViewTest::Show() {
    view->InvalidateOnce();
    Pump();
}

std::uint32_t ViewTest::Presented(int x, int y) { return backend_->PresentedPixel(NativeOf(frame.window), x, y); }

std::uint32_t ViewTest::BackBufferPixel(int x, int y) {
    cairo_surface_t* surface = view->GetBackBufferSurface();
    if (!surface || x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) ||
        y >= cairo_image_surface_get_height(surface))
        return 0xDEADBEEF;
    cairo_surface_flush(surface);
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

CairoEditor::Point ViewTest::CanvasToClient(double x, double y) {
    return editor->GetViewport().CanvasToWindow(CairoEditor::Point(x, y));
}

POINT ViewTest::ClientToScreenPoint(int x, int y) {
    POINT point{x, y};
    ::ClientToScreen(viewWindow, &point);
    return point;
}

void ViewTest::SendMouse(UINT message, int x, int y, WPARAM flags) {
    // Each coordinate is cut to 16 bits first, so a negative x does not spill into y: (-1, 2)
    // becomes 0x0002FFFF.
    const LPARAM position = static_cast<LPARAM>(static_cast<std::uint16_t>(x) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16);
    ::SendMessageW(viewWindow, message, flags, position);
}

void ViewTest::DragInView(int x0, int y0, int x1, int y1) {
    SendMouse(WM_LBUTTONDOWN, x0, y0, MK_LBUTTON);
    // A stop halfway gives the view a real movement between press and end point. The release
    // carries no MK_LBUTTON, since the button is up by then.
    SendMouse(WM_MOUSEMOVE, (x0 + x1) / 2, (y0 + y1) / 2, MK_LBUTTON);
    SendMouse(WM_MOUSEMOVE, x1, y1, MK_LBUTTON);
    SendMouse(WM_LBUTTONUP, x1, y1);
}

// The lParam 1 is a repeat count of one. For a release, bits 30 and 31 are set too: the key was
// down and is now going up. The scan code stays 0.
void ViewTest::SendKey(UINT virtualKey, bool down) {
    ::SendMessageW(viewWindow, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, down ? 1 : 0xC0000001);
}

std::string ViewTest::SaveScreenshot(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(PICTRIX_TEST_OUTPUT_DIR) / "app";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    cairo_surface_t* pixels = backend_->PresentedPixels(NativeOf(frame.window));
    // An empty path tells the caller that the backend has no pixels for the frame; otherwise the
    // surface is ours to destroy after writing.
    if (!pixels) return {};
    cairo_surface_write_to_png(pixels, path.c_str());
    cairo_surface_destroy(pixels);
    return path;
}

}  // namespace view_testing
