/*
 * Builds the headless desktop that panel tests run on: a memory log, the standard control classes
 * and one monitor at 96 dpi. Tests then create a parent window, click at client points that are
 * turned into screen points, and read back the recorded commands or a PNG of the painted window.
 * SetUp has to run first, because the other helpers work through the backend.
 */
#include "panel_test_support.h"

#include "platform/controls/common_controls.h"
#include "platform/win/input.h"
#include "platform/win/paint.h"
#include "services/log.h"

#include <cairo.h>

#include <filesystem>
#include <sstream>

namespace panels_test {

ToolSet::ToolSet() {
    for (const char* name : {"arrow", "hide", "crop", "circle", "line", "pen", "rectangle", "star", "text"})
        tools.push_back(std::make_unique<FakeTool>(name));
}

std::vector<Tool*> ToolSet::List() {
    std::vector<Tool*> list;
    for (auto& tool : tools) list.push_back(tool.get());
    return list;
}

Tool* ToolSet::Named(const std::string& name) {
    for (auto& tool : tools)
        if (tool->GetName() == name) return tool.get();
    return nullptr;
}

void PanelTest::SetUp() {
    HeadlessTest::SetUp();
    log_ = std::make_shared<std::ostringstream>();
    SetLogStream(log_);
    ASSERT_TRUE(platform::RegisterStandardControlClasses());
    UseDensity(96);
}

void PanelTest::TearDown() {
    SetLogStream(nullptr);
    HeadlessTest::TearDown();
}

void PanelTest::UseDensity(int dpi) {
    // The monitor keeps its 1600 by 1200 pixels at every density; just the dpi value changes.
    backend_->SetMonitors({platform::MonitorDescription{RECT{0, 0, 1600, 1200}, RECT{0, 0, 1600, 1160},
                                                        static_cast<UINT>(dpi), true, L"MAIN"}});
}

HWND PanelTest::MakeParent(SIZE size) {
    return MakeWindow(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, RECT{100, 100, 100 + size.cx, 100 + size.cy});
}

POINT PanelTest::OnScreen(HWND window, POINT client) const {
    ClientToScreen(window, &client);
    return client;
}

void PanelTest::ClickAt(HWND window, POINT client) {
    backend_->Click(OnScreen(window, client));
    Pump();
}

std::vector<int> PanelTest::CommandIds(HWND parent) const {
    std::vector<int> ids;
    // The low word of wParam holds the command id, the high word a notification code.
    for (const auto& m : Recorded(parent, WM_COMMAND)) ids.push_back(LOWORD(m.wParam));
    return ids;
}

void PanelTest::SaveArtefact(HWND top, const std::string& name) {
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    cairo_surface_t* pixels = backend_->PresentedPixels(NativeOf(top));
    ASSERT_NE(pixels, nullptr);
    const std::filesystem::path folder = std::filesystem::path(PICTRIX_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    // A failed write is an EXPECT, not an ASSERT, so the surface is still destroyed below.
    EXPECT_EQ(cairo_surface_write_to_png(pixels, (folder / (name + ".png")).c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(pixels);
}

}  // namespace panels_test
