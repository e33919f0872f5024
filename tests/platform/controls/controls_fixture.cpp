/*
 * Makes parents and controls on the virtual desktop, turns client points into clicks, and reads
 * back recorded commands and presented pixels. SetUp starts with one 96 dpi monitor, which a test
 * can replace through UseDensity. ClickAt pumps the queue, so its effects can be checked at once.
 * The free functions make bitmaps and image lists in known solid colours for pixel checks.
 */
#include "controls_fixture.h"

#include "platform/controls/image_list.h"
#include "platform/win/monitor.h"

#include <filesystem>

namespace controls_test {

void ControlsTest::SetUp() {
    HeadlessTest::SetUp();
    UseDensity(96);
}

void ControlsTest::UseDensity(UINT dpi) {
    // The work area is 40 pixels shorter than the monitor, 1160 against 1200.
    backend_->SetMonitors({platform::MonitorDescription{RECT{0, 0, 1600, 1200}, RECT{0, 0, 1600, 1160}, dpi, true,
                                                        L"MAIN"}});
}

HWND ControlsTest::MakeParent(SIZE size) {
    // WS_CLIPCHILDREN keeps the parent's own painting off the controls that lie on it.
    return MakeWindow(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, RECT{100, 100, 100 + size.cx, 100 + size.cy});
}

HWND ControlsTest::MakeControl(LPCWSTR className, LPCWSTR text, DWORD style, RECT rect, HWND parent, int id,
                               DWORD exStyle) {
    // For a child window the menu argument carries the control id, which comes back in the low
    // word of WM_COMMAND.
    HWND control = CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                                   rect.right - rect.left, rect.bottom - rect.top, parent,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    // Creation order is tab order, as in a dialog.
    if (control) SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return control;
}

POINT ControlsTest::OnScreen(HWND window, POINT client) const {
    ClientToScreen(window, &client);
    return client;
}

POINT ControlsTest::CenterOf(HWND window) const {
    RECT r;
    GetClientRect(window, &r);
    // A client rectangle starts at (0, 0), so right and bottom are its size: 100 by 30 gives (50,
    // 15).
    return POINT{r.right / 2, r.bottom / 2};
}

void ControlsTest::ClickAt(HWND window, POINT client) {
    backend_->Click(OnScreen(window, client));
    Pump();
}

std::vector<WORD> ControlsTest::CommandCodes(HWND parent, int id) const {
    std::vector<WORD> codes;
    for (const auto& m : Recorded(parent, WM_COMMAND)) {
        if (LOWORD(m.wParam) == id) codes.push_back(HIWORD(m.wParam));
    }
    return codes;
}

std::vector<int> ControlsTest::CommandIds(HWND parent) const {
    std::vector<int> ids;
    for (const auto& m : Recorded(parent, WM_COMMAND)) ids.push_back(LOWORD(m.wParam));
    return ids;
}

void ControlsTest::SaveArtefact(HWND top, const std::string& name) {
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    cairo_surface_t* pixels = backend_->PresentedPixels(NativeOf(top));
    // A failed ASSERT leaves the method, so without a surface nothing below is written or
    // destroyed.
    ASSERT_NE(pixels, nullptr);
    const std::filesystem::path folder = std::filesystem::path(PICTRIX_TEST_OUTPUT_DIR) / "controls";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(cairo_surface_write_to_png(pixels, (folder / (name + ".png")).c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(pixels);
}

HBITMAP MakeDib(int width, int height, std::uint32_t argb) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first. Rows of 32-bit pixels need no padding, so the bits
    // can be filled as one run of width * height values.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // On failure the handle, which may be null, goes back unfilled.
    if (!bitmap || !bits) return bitmap;
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) pixels[i] = argb;
    return bitmap;
}

HIMAGELIST MakeSolidImageList(int size, int count) {
    static const std::uint32_t colors[] = {0xFFD83B01, 0xFF107C10, 0xFF0078D7, 0xFF5C2D91, 0xFFE3008C, 0xFF008272,
                                           0xFFFFB900, 0xFF4C4A48};
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 0, 1);
    for (int i = 0; i < count; ++i) {
        // The table holds eight colours and then repeats, so picture 8 looks like picture 0.
        HBITMAP bitmap = MakeDib(size, size, colors[i % 8]);
        ImageList_Add(list, bitmap, nullptr);
        // ImageList_Add copies the picture, so the bitmap can go at once. The finished list
        // belongs to the caller.
        DeleteObject(bitmap);
    }
    return list;
}

}  // namespace controls_test
