/*
 * Replays scripted input against a modal screenshot overlay on a headless desktop, then checks the
 * result code and the state the dialog keeps. SetUp builds two monitors and one red foreign
 * window, Freeze grabs that desktop into the picture the overlay shows, and Run queues the steps
 * before it enters the modal loop. The steps act on the shared backend, so a button left down by
 * one overlay is still down for the next one in the same test. Selections come back in picture
 * coordinates: the screen position plus 1280 horizontally, because the left monitor starts at
 * -1280.
 */
#include "capture/selection_overlay.h"

#include "capture/screen_grabber.h"
#include "overlay_script.h"
#include "platform/win/cursor.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Screenshot::ScreenshotDialog;
using platform::MouseButton;
using Step = std::function<void(HWND)>;

// Pure red has no green in it, so the tests can read the green channel of a pixel in this window
// to tell whether the overlay has shaded it.
constexpr std::uint32_t kWindowColour = 0xFFFF0000;
constexpr std::uint32_t kMenuColour = 0xFF00FF00;

class SelectionOverlayTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The monitors span x from -1280 to 1920, so the virtual screen is 3200 wide with a
        // negative origin, and mixing up screen and picture coordinates shows in the results. The
        // second rectangle of each entry is the work area, 40 pixels shorter than the monitor.
        backend_->SetMonitors({{{-1280, 0, 0, 1024}, {-1280, 0, 0, 984}, 96, false, L"left"},
                               {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true, L"main"}});
        editorSpec.rect = RECT{200, 150, 900, 650};
        editorSpec.title = L"Notes";
        editorSpec.color = kWindowColour;
        editorWindow = backend_->AddForeignWindow(editorSpec);
    }
    void TearDown() override {
        // The script goes before the base fixture is torn down, because its steps hold this and
        // act on the backend.
        overlay_script::Clear();
        HeadlessTest::TearDown();
    }

    // The screen as the capture saw it before the overlay.
    void Freeze() {
        // The overlays are given the address of this member picture, so it has to outlive them. A
        // failed assertion here returns from the helper alone; the calling test carries on.
        Screenshot::ScreenGrabber grabber(frozen);
        ASSERT_TRUE(grabber.GrabVirtualScreen());
    }

    // Translates a backend window id into an HWND by walking the top-level windows from the top
    // and comparing titles. The walk doesn't stop at a match, so the lowest window with that title
    // wins; titles must be unique, shorter than 64 characters, and the id must still exist.
    HWND ProxyOf(platform::NativeWindowId id) {
        HWND found = nullptr;
        for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
            wchar_t title[64] = {};
            GetWindowTextW(w, title, 64);
            if (std::wstring(title) == backend_->ForeignWindow(id)->title) found = w;
        }
        return found;
    }

    // The builders only wrap an action; nothing happens until the script plays it inside the modal
    // loop. Points, buttons and keys are captured by value, so temporaries may be passed.
    Step MoveTo(POINT p) { return [this, p](HWND) { backend_->MovePointer(p); }; }
    Step Press(MouseButton b = MouseButton::Left) { return [this, b](HWND) { backend_->PressButton(b); }; }
    Step Release(MouseButton b = MouseButton::Left) { return [this, b](HWND) { backend_->ReleaseButton(b); }; }
    Step Tap(UINT key) { return [this, key](HWND) { backend_->TapKey(key); }; }
    Step Check(std::function<void(HWND)> check) { return check; }

    std::vector<Step> Drag(POINT from, POINT to) { return {MoveTo(from), Press(), MoveTo(to), Release()}; }

    // The steps have to be queued first because RunModal returns only once the overlay has ended.
    // A script therefore needs a last step that ends it, such as a release that selects or a tap
    // on Esc.
    int Run(ScreenshotDialog& overlay, std::vector<Step> steps) {
        overlay_script::Play(std::move(steps));
        return overlay.RunModal();
    }

    // Kept as a member so that a test which removes the editor window can add the same one again.
    platform::ForeignWindowSpec editorSpec;
    platform::NativeWindowId editorWindow = 0;
    Screenshot::Picture frozen;
};

TEST_F(SelectionOverlayTest, ADragSelectsARectangleInPictureCoordinates) {
    Freeze();
    ScreenshotDialog overlay(false, &frozen, false);
    // From the left monitor across to the primary one, right to left and upwards.
    EXPECT_EQ(Run(overlay, Drag(POINT{300, 700}, POINT{-1000, 100})), Screenshot::kOverlaySelected);
    // The drag runs backwards, yet the rectangle comes out normalised: x -1000 and 300 become 280
    // and 1580 after adding 1280, while y stays 100 to 700.
    const RECT r = overlay.SelectionRect();
    EXPECT_EQ(r.left, 280);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right, 1580);
    EXPECT_EQ(r.bottom, 700);
    EXPECT_FALSE(overlay.WindowMode());
    EXPECT_EQ(overlay.Position().x, -1280);
    EXPECT_EQ(overlay.Size().cx, 3200);
    // The clicks reached no other program; the hooks are gone afterwards.
    for (const auto& event : backend_->ForwardedInputLog()) {
        EXPECT_NE(event.kind, platform::EventKind::ButtonDown);
        EXPECT_NE(event.kind, platform::EventKind::ButtonUp);
    }
    EXPECT_FALSE(backend_->KeyboardGrabbed());
    EXPECT_FALSE(backend_->PointerGrabbed());
}

TEST_F(SelectionOverlayTest, TheOverlayShowsTheFrozenScreenOpaqueAndShadesTheDrag) {
    Freeze();
    ScreenshotDialog overlay(false, &frozen, false);
    std::uint32_t outside = 0;
    std::uint32_t inside = 0;
    std::vector<Step> steps = {MoveTo(POINT{100, 100}), Press(), MoveTo(POINT{600, 400}),
                               Check([&](HWND window) {
                                   // The pixel must be read while the overlay is up, so the check
                                   // sits between the move and the release. Screen point (250,
                                   // 300) lies inside the drag and (800, 600) outside it.
                                   const auto native = NativeOf(window);
                                   // Both in the editor window (screen 200..900 x 150..650).
                                   inside = backend_->PresentedPixel(native, 1280 + 250, 300);
                                   outside = backend_->PresentedPixel(native, 1280 + 800, 600);
                               }),
                               Release()};
    EXPECT_EQ(Run(overlay, steps), Screenshot::kOverlaySelected);
    EXPECT_EQ(outside >> 24, 0xFFu) << std::hex << outside;  // the grab's fourth byte is not alpha
    EXPECT_EQ(inside >> 24, 0xFFu) << std::hex << inside;
    // Outside the drag: the red window through the faint base; inside: shaded grey.
    EXPECT_NEAR(static_cast<int>((outside >> 16) & 0xFF), 254, 1);
    // The shade adds 78 to each channel and lets 154/255 of the picture through. Red 255 gives 78
    // + 154 = 232, and green 0 gives 78.
    EXPECT_NEAR(static_cast<int>((inside >> 16) & 0xFF), 78 + 255 * 154 / 255, 2);
    EXPECT_NEAR(static_cast<int>((inside >> 8) & 0xFF), 78, 2);
}

TEST_F(SelectionOverlayTest, CancelsAndCloses) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"Esc", {Tap(27)}},
        {"Esc while dragging", {MoveTo({10, 10}), Press(), MoveTo({90, 90}), Tap(27)}},
        {"right button", {Press(MouseButton::Right), Release(MouseButton::Right)}},
        // Closed by the user or the system: never a capture of the half-made selection.
        {"closed from outside",
         {MoveTo({10, 10}), Press(), MoveTo({90, 90}), [this](HWND w) { backend_->RequestClose(NativeOf(w)); }}},
        {"WM_CLOSE", {[](HWND w) { PostMessageW(w, WM_CLOSE, 0, 0); }}},
        {"cancel message", {[](HWND w) { PostMessageW(w, 0x402, 0, 0); }}},
        {"full-screen app", {[](HWND w) { PostMessageW(w, Screenshot::kFullScreenAppVisibleMessage, 0, 0); }}},
    };
    Freeze();
    for (const Case& c : cases) {
        ScreenshotDialog overlay(false, &frozen, false);
        EXPECT_EQ(Run(overlay, c.steps), Screenshot::kOverlayCancelled) << c.name;
        EXPECT_FALSE(overlay.Exists()) << c.name;
        EXPECT_FALSE(backend_->PointerGrabbed()) << c.name;
        // Some cases end in the middle of a drag with the left button still down. Letting it go
        // here keeps the next overlay from starting with a pressed button.
        backend_->ReleaseButton(MouseButton::Left);
        // What was posted to the closed overlay goes now: a modal loop
        // filtered to the next overlay would otherwise spin on it.
        Pump();
    }
}

TEST_F(SelectionOverlayTest, AReleaseWithoutAPressIsIgnored) {
    Freeze();
    // The press went to another program before the overlay showed.
    backend_->MovePointer(POINT{50, 50});
    // The button goes down before the dialog exists, so the release in the script has no matching
    // press of the overlay's own. Only the later Esc ends the loop, hence the cancelled result.
    backend_->PressButton(MouseButton::Left);
    ScreenshotDialog overlay(false, &frozen, false);
    bool stillOpen = false;
    EXPECT_EQ(Run(overlay, {MoveTo({400, 300}), Release(), Check([&](HWND w) { stillOpen = IsWindow(w) != FALSE; }),
                            Tap(27)}),
              Screenshot::kOverlayCancelled);
    EXPECT_TRUE(stillOpen);
}

TEST_F(SelectionOverlayTest, AClickWithoutMovingSelectsNothing) {
    Freeze();
    ScreenshotDialog overlay(false, &frozen, false);
    EXPECT_EQ(Run(overlay, {MoveTo({400, 300}), Press(), Release()}), Screenshot::kOverlaySelected);
    const RECT r = overlay.SelectionRect();
    // A click still counts as selected, so a caller can't rely on the result code alone and has to
    // look for an empty rectangle.
    EXPECT_TRUE(IsRectEmpty(&r));
}

TEST_F(SelectionOverlayTest, WindowModeTakesTheHoveredWindow) {
    Freeze();
    ScreenshotDialog overlay(true, &frozen, false);
    std::uint32_t shaded = 0;
    // The first constructor argument starts the overlay in window mode. Screen point (300, 200),
    // read at picture x 1580, is in the editor window but away from the pointer, which shows that
    // the shade covers the window and not just the spot being hovered.
    EXPECT_EQ(Run(overlay, {MoveTo({500, 400}), MoveTo({510, 410}),
                            Check([&](HWND w) { shaded = backend_->PresentedPixel(NativeOf(w), 1280 + 300, 200); }),
                            Press(), Release()}),
              Screenshot::kOverlaySelected);
    EXPECT_TRUE(overlay.WindowMode());
    EXPECT_EQ(overlay.HoveredWindow(), ProxyOf(editorWindow));
    EXPECT_NEAR(static_cast<int>((shaded >> 8) & 0xFF), 78, 2);  // the window's visible part is shaded
}

TEST_F(SelectionOverlayTest, AReleaseInWindowModeOverNoWindowKeepsTheOverlayOpen) {
    Freeze();
    ScreenshotDialog overlay(true, &frozen, false);
    bool stillOpen = false;
    // The point (1500, 900) is on the primary monitor but outside the editor window, so the click
    // has no target and Esc is needed to leave.
    EXPECT_EQ(Run(overlay, {MoveTo({1500, 900}), Press(), Release(),
                            Check([&](HWND w) { stillOpen = IsWindow(w) != FALSE; }), Tap(27)}),
              Screenshot::kOverlayCancelled);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(overlay.HoveredWindow(), nullptr);
}

// A window the pointer has left for bare desktop, or one that has gone, is
// no longer hovered: it is not shaded and a click then selects nothing.
TEST_F(SelectionOverlayTest, WindowModeForgetsAWindowNoLongerUnderThePointer) {
    struct Case {
        const char* name;
        std::vector<Step> afterHover;
    };
    const Step removeEditor = [this](HWND) { backend_->RemoveForeignWindow(editorWindow); };
    const std::vector<Case> cases = {
        {"moved over no window", {MoveTo({1500, 900})}},
        {"window gone, then a move", {removeEditor, MoveTo({520, 420})}},
        {"window gone, no move", {removeEditor}},
    };
    for (const Case& c : cases) {
        // Two of the cases remove the editor, so it is put back before the screen is frozen again;
        // otherwise the next picture would lack the red window.
        if (!backend_->ForeignWindow(editorWindow)) editorWindow = backend_->AddForeignWindow(editorSpec);
        Freeze();
        ScreenshotDialog overlay(true, &frozen, false);
        std::uint32_t shadedWhileHovered = 0;
        std::uint32_t afterClick = 0;
        bool stillOpen = false;
        std::vector<Step> steps = {MoveTo({500, 400}), MoveTo({510, 410}), Check([&](HWND w) {
                                       shadedWhileHovered = backend_->PresentedPixel(NativeOf(w), 1280 + 300, 200);
                                   })};
        // The case's own steps go between the first pixel check and the click, so that the window
        // is known to have been hovered before it is lost.
        steps.insert(steps.end(), c.afterHover.begin(), c.afterHover.end());
        steps.push_back(Press());
        steps.push_back(Release());
        steps.push_back(Check([&](HWND w) {
            stillOpen = IsWindow(w) != FALSE;
            afterClick = backend_->PresentedPixel(NativeOf(w), 1280 + 300, 200);
        }));
        steps.push_back(Tap(27));
        EXPECT_EQ(Run(overlay, steps), Screenshot::kOverlayCancelled) << c.name;
        EXPECT_TRUE(stillOpen) << c.name;
        EXPECT_EQ(overlay.HoveredWindow(), nullptr) << c.name;
        EXPECT_NEAR(static_cast<int>((shadedWhileHovered >> 8) & 0xFF), 78, 2) << c.name;
        // Back to the frozen red window under the faint base.
        EXPECT_NEAR(static_cast<int>((afterClick >> 16) & 0xFF), 254, 1) << c.name;
        // Green near zero means the shade, which had raised it to 78, is gone. The red remains
        // even where the window was removed, since the picture was taken earlier.
        EXPECT_LE(static_cast<int>((afterClick >> 8) & 0xFF), 8) << c.name;
        Pump();
    }
}

TEST_F(SelectionOverlayTest, SpaceSwitchesModesUnlessAFullScreenAppShows) {
    Freeze();
    {
        ScreenshotDialog overlay(false, &frozen, false);
        // Switched while dragging: no window was hovered yet, so the
        // release leaves the overlay open; a click on a window ends it.
        EXPECT_EQ(Run(overlay, {MoveTo({10, 10}), Press(), MoveTo({100, 100}), Tap(32), Release(), MoveTo({500, 400}),
                                MoveTo({510, 410}), Press(), Release()}),
                  Screenshot::kOverlaySelected);
        EXPECT_TRUE(overlay.WindowMode());
        EXPECT_EQ(overlay.HoveredWindow(), ProxyOf(editorWindow));
    }
    Pump();
    {
        // With the third argument true, the space key (32) leaves the mode alone, so the drag that
        // follows ends as an ordinary rectangle.
        ScreenshotDialog overlay(false, &frozen, true);
        EXPECT_EQ(Run(overlay, {Tap(32), MoveTo({10, 10}), Press(), MoveTo({100, 100}), Release()}),
                  Screenshot::kOverlaySelected);
        EXPECT_FALSE(overlay.WindowMode());
    }
}

TEST_F(SelectionOverlayTest, AHoveredMenuIsGrabbedOnce) {
    platform::ForeignWindowSpec menu;
    menu.rect = RECT{1000, 200, 1200, 500};
    menu.title = L"menu";
    // This is the window class Windows uses for popup menus, and it is what sets this window apart
    // from the editor window.
    menu.className = L"#32768";
    menu.color = kMenuColour;
    menu.topmost = true;
    const auto menuWindow = backend_->AddForeignWindow(menu);
    Freeze();
    ScreenshotDialog overlay(true, &frozen, false);
    EXPECT_EQ(Run(overlay, {MoveTo({1100, 300}), MoveTo({1110, 310}), Press(), Release()}),
              Screenshot::kOverlaySelected);
    EXPECT_TRUE(overlay.MenuGrabbed());
    EXPECT_EQ(overlay.HoveredWindow(), ProxyOf(menuWindow));
    ASSERT_FALSE(overlay.MenuImage().IsNull());
    EXPECT_EQ(overlay.MenuImage().GetWidth(), 200);
    EXPECT_EQ(overlay.MenuImage().GetHeight(), 300);
    EXPECT_EQ(overlay.MenuImage().GetPixel(100, 100) & 0xFFFFFF, kMenuColour & 0xFFFFFF);
    const auto info = overlay.MenuInfo().imageInfo;
    // The position is in screen coordinates, not shifted by 1280 like a selection. The size
    // follows from the edges: 1200 - 1000 = 200 and 500 - 200 = 300.
    EXPECT_EQ(info, (Screenshot::ImageInfo{1000, 200, 0, 0, 200, 300}));
}

TEST_F(SelectionOverlayTest, LosingTheFocusBringsUpANewOverlayThatKeepsTheSelection) {
    Freeze();
    ScreenshotDialog overlay(false, &frozen, false);
    // Taken as a baseline, because the clock may already have advanced during set-up; only the
    // sleep added by the run is compared.
    const auto slept = clock_.clock.SleptMilliseconds();
    EXPECT_EQ(Run(overlay, {MoveTo({10, 10}), Press(), MoveTo({100, 120}),
                            [this](HWND) { backend_->ActivateForeign(editorWindow); }, MoveTo({200, 220}), Release()}),
              Screenshot::kOverlaySelected);
    EXPECT_EQ(overlay_script::Overlays().size(), 2u);
    EXPECT_GE(clock_.clock.SleptMilliseconds() - slept, 300u);
    const RECT r = overlay.SelectionRect();
    // The left edge comes from the press at x 10, made before the focus was lost, and the right
    // edge from x 200, reached afterwards. Both gain 1280, so the drag carried on without a second
    // press.
    EXPECT_EQ(r.left, 1290);
    EXPECT_EQ(r.right, 1480);
}

TEST_F(SelectionOverlayTest, WithoutAMonitorTheOverlayCantStart) {
    backend_->SetMonitors({});
    ScreenshotDialog overlay(false, nullptr, false);
    // No steps are needed: the call returns by itself with a failure, and the pointer must not
    // stay grabbed after it.
    EXPECT_EQ(Run(overlay, {}), Screenshot::kOverlayFailed);
    EXPECT_FALSE(backend_->PointerGrabbed());
}

}  // namespace
