#pragma once

// The view inside a small stand-in for the main frame on the headless
// desktop, with an editor holding a test picture.

#include "app/view/fake_frame.h"
#include "app/view/pictrix_view.h"

#include "editor/surface.h"
#include "services/persistent_data.h"
#include "support/fake_text_object.h"
#include "support/headless_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace view_testing {

class ViewTest : public headless::HeadlessTest {
protected:
    static constexpr int ClientWidth = 400;
    static constexpr int ClientHeight = 300;

    void SetUp() override;
    void TearDown() override;

    // A picture of width × height: a dark blue left half, a yellow right half.
    static CairoEditor::Surface MakePicture(int width, int height);
    // A new editor on the picture, attached as the frame attaches one.
    void OpenPicture(int width, int height);
    // Shows the view as the frame does on its first show, and paints.
    void Show();
    // The pixel the frame presented, 0xAARRGGBB, in view client coordinates.
    std::uint32_t Presented(int x, int y);
    // The view's own back buffer pixel, 0x00RRGGBB.
    std::uint32_t BackBufferPixel(int x, int y);
    CairoEditor::Point CanvasToClient(double x, double y);
    POINT ClientToScreenPoint(int x, int y);
    // Mouse messages sent straight to the view, as the router would send them.
    void SendMouse(UINT message, int x, int y, WPARAM flags = 0);
    void DragInView(int x0, int y0, int x1, int y1);
    void SendKey(UINT virtualKey, bool down);
    // Keeps a PNG of what the frame shows in the build folder.
    std::string SaveScreenshot(const std::string& name);

    FakeFrame frame;
    std::unique_ptr<CPictrixView> view;
    std::shared_ptr<CairoEditor::VectorEditor> editor;
    HWND viewWindow = nullptr;
};

}  // namespace view_testing
