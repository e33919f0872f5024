/*
 * Tests the toolbar at the bottom of the window together with the zoom control it holds. The
 * control and a viewport follow each other: setting the viewport's zoom moves the slider and the
 * label, and moving the slider sets the zoom and counts a use. Buttons act by sending commands to
 * the parent window, where the fixture records them and answers the toolbar's requests for
 * pictures. Time comes from a fake clock, so the double press and the tooltip delay are stepped by
 * hand.
 */
#include "app/panels/footer_panel.h"
#include "app/panels/panel_commands.h"
#include "editor/viewport.h"
#include "panel_test_support.h"
#include "platform/controls/tooltip_control.h"
#include "platform/controls/trackbar_control.h"

#include <memory>
#include <string>

using namespace panel_commands;

namespace {

class FooterPanelTest : public panels_test::PanelTest {
protected:
    // Can be called repeatedly, as the size test does: it removes the previous windows first and
    // then fetches bar_ and scale_ again, since both belong to the footer being replaced.
    void Build(int width = 900) {
        if (parent_) DestroyWindow(parent_);
        footer_.reset();
        parent_ = MakeParent(SIZE{width, 100});
        // Stands in for the frame by answering the toolbar's picture requests. The check for
        // footer_ covers messages that arrive while there is no footer.
        Handle([this](HWND w, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
            if (w != parent_ || m != WM_NOTIFY || !footer_) return std::nullopt;
            auto* request = reinterpret_cast<NMTBDISPINFOW*>(lp);
            if (request->hdr.code != TBN_GETDISPINFOW) return std::nullopt;
            ++imageRequests_;
            footer_->AnswerImageRequest(request, dark_);
            return 0;
        });
        // The footer is stored before Create runs, so a request sent while the toolbar is being
        // created can already be answered.
        footer_ = std::make_unique<CFooterPanel>();
        ASSERT_TRUE(footer_->Create(parent_));
        bar_ = footer_->m_hWnd;
        RECT bar;
        GetWindowRect(bar_, &bar);
        SetWindowPos(bar_, nullptr, 0, 30, width, bar.bottom - bar.top, SWP_NOZORDER | SWP_NOACTIVATE);
        scale_ = &footer_->ScaleControl();
        scale_->SetViewport(&viewport_);
        scale_->SetUsageCounter([this](std::int32_t id) { events_.push_back(id); });
    }
    RECT ButtonRect(int command) {
        RECT r{};
        // TB_GETRECT takes a command id, not a position in the toolbar.
        SendMessageW(bar_, TB_GETRECT, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    int SliderPosition() { return static_cast<int>(SendMessageW(scale_->Slider().m_hWnd, TBM_GETPOS, 0, 0)); }
    void MoveSliderTo(int position) {
        const HWND slider = scale_->Slider().m_hWnd;
        // TBM_SETPOS moves the thumb without telling the parent, so the scroll message a drag
        // would cause is sent separately.
        SendMessageW(slider, TBM_SETPOS, TRUE, position);
        SendMessageW(scale_->m_hWnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(slider));
    }
    POINT ThumbMiddle() {
        RECT thumb{};
        SendMessageW(scale_->Slider().m_hWnd, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        return Middle(thumb);
    }

    // Declared before footer_ so that it is destroyed after it: the zoom control detaches itself
    // from the viewport when it goes.
    CairoEditor::Viewport viewport_{800, 600};
    std::unique_ptr<CFooterPanel> footer_;
    CScaleControl* scale_ = nullptr;
    HWND parent_ = nullptr;
    HWND bar_ = nullptr;
    bool dark_ = false;
    int imageRequests_ = 0;
    std::vector<std::int32_t> events_;
};

TEST_F(FooterPanelTest, TheZoomControlShowsTheViewportsZoomInTenthsAndTheNearestStop) {
    Build();
    EXPECT_EQ(scale_->Label().Text(), L"100%");
    EXPECT_EQ(SliderPosition(), 8);
    struct Case {
        double zoom;
        const wchar_t* label;
        int position;
    };
    // The label rounds to tenths with halves going up, so 0.35 reads 40% and 1.25 reads 130%. The
    // slider has uneven stops: positions 0 to 8 cover 0.2 to 1.0, while 8 to 16 stretch from 1.0
    // to 4.0.
    const Case cases[] = {{0.35, L"40%", 2}, {1.25, L"130%", 9}, {4.0, L"400%", 16}, {0.2, L"20%", 0}, {1.0, L"100%", 8}};
    for (const Case& c : cases) {
        viewport_.SetZoom(c.zoom);
        EXPECT_EQ(scale_->Label().Text(), c.label) << c.zoom;
        EXPECT_EQ(SliderPosition(), c.position) << c.zoom;
        EXPECT_EQ(scale_->Slider().LastPosition(), c.position);
    }
    EXPECT_TRUE(events_.empty()) << "following the viewport is no use of the slider";
}

TEST_F(FooterPanelTest, MovingTheSliderZoomsAndCountsOnlyRealMoves) {
    Build();
    struct Case {
        int position;
        double zoom;
    };
    // No position repeats the one before it, so each of the four moves has to be counted.
    for (const Case c : {Case{16, 4.0}, Case{8, 1.0}, Case{0, 0.2}, Case{11, 1.7}}) {
        MoveSliderTo(c.position);
        EXPECT_DOUBLE_EQ(viewport_.GetZoom(), c.zoom) << c.position;
    }
    EXPECT_EQ(events_, (std::vector<std::int32_t>(4, 26829)));
    MoveSliderTo(11);
    EXPECT_EQ(events_.size(), 4u) << "the position the control set itself";
    // Without a viewport the slider changes nothing.
    scale_->SetViewport(nullptr);
    MoveSliderTo(3);
    // The zoom stays at 1.7, which position 11 had set, although the slider itself now stands at
    // 3.
    EXPECT_DOUBLE_EQ(viewport_.GetZoom(), 1.7);
    viewport_.SetZoom(2.0);
    EXPECT_EQ(scale_->Label().Text(), L"170%") << "a detached control no longer follows";
}

TEST_F(FooterPanelTest, TwoQuickPressesOnTheThumbResetTheZoom) {
    Build();
    struct Case {
        int gapMs;
        double zoom;
    };
    // The second press resets the zoom to 1.0 when it comes 400 ms after the first. After 600 ms
    // it counts as a new first press and the zoom stays at 2.0.
    for (const Case c : {Case{400, 1.0}, Case{600, 2.0}}) {
        viewport_.SetZoom(2.0);
        Pump();
        ClickAt(scale_->Slider().m_hWnd, ThumbMiddle());
        clock_.clock.Advance(static_cast<std::uint64_t>(c.gapMs));
        ClickAt(scale_->Slider().m_hWnd, ThumbMiddle());
        EXPECT_DOUBLE_EQ(viewport_.GetZoom(), c.zoom) << c.gapMs;
        // A full second passes between the cases, so the last press of one cannot pair with the
        // first press of the next.
        clock_.clock.Advance(1000);
    }
}

TEST_F(FooterPanelTest, ButtonsSendTheirCommandsToTheFrame) {
    Build();
    // Drops what was recorded while the window was built, because the final comparison expects the
    // exact list of commands.
    ClearRecord();
    for (int command : {kCopy, kSave, kUpload}) ClickAt(bar_, Middle(ButtonRect(command)));
    ClickAt(scale_->ZoomInButton().m_hWnd, POINT{4, 4});
    ClickAt(scale_->ZoomOutButton().m_hWnd, POINT{4, 4});
    // A release over a zoom button counts even when the press began elsewhere.
    backend_->MovePointer(OnScreen(parent_, POINT{5, 5}));
    backend_->PressButton(platform::MouseButton::Left);
    backend_->MovePointer(OnScreen(scale_->ZoomInButton().m_hWnd, POINT{5, 5}));
    backend_->ReleaseButton(platform::MouseButton::Left);
    Pump();
    EXPECT_EQ(CommandIds(parent_), (std::vector<int>{kCopy, kSave, kUpload, kZoomIn, kZoomOut, kZoomIn}));
}

TEST_F(FooterPanelTest, PicturesAreAnsweredForTheThreeButtonsOnLightAndDarkThemes) {
    Build();
    for (bool dark : {false, true}) {
        for (int command : {kCopy, kSave, kUpload}) {
            NMTBDISPINFOW request{};
            request.dwMask = TBNF_IMAGE;
            request.idCommand = command;
            EXPECT_TRUE(footer_->AnswerImageRequest(&request, dark)) << command;
            EXPECT_GE(request.iImage, 0);
        }
    }
    NMTBDISPINFOW other{};
    other.dwMask = TBNF_IMAGE;
    other.idCommand = kZoomPlaceholder;
    EXPECT_FALSE(footer_->AnswerImageRequest(&other, false));
    // The request started out with iImage at 0, so this value was written by the call: the method
    // marks a button it has no picture for.
    EXPECT_EQ(other.iImage, I_IMAGECALLBACK);
    other.idCommand = kCopy;
    other.dwMask = TBNF_TEXT;
    EXPECT_FALSE(footer_->AnswerImageRequest(&other, false)) << "only pictures are answered";
    // Repaints at once, which makes the toolbar ask its parent for pictures through the handler
    // set in Build.
    RedrawWindow(bar_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GT(imageRequests_, 0);
}

TEST_F(FooterPanelTest, TheSpacerPushesTheButtonsRightAndShrinksToNothing) {
    Build(1000);
    // The buttons end 4 px before the bar's right edge, and the same 4 px are part of the minimum
    // width checked at the end.
    EXPECT_EQ(ButtonRect(kUpload).right, 1000 - 4);
    EXPECT_LT(ButtonRect(kZoomPlaceholder).left, 5) << "the zoom control stays left";
    const int items = footer_->GetItemsWidth();
    // The bar is made 40 px narrower than its items, leaving nothing for the spacer to fill.
    SetWindowPos(bar_, nullptr, 0, 0, items - 40, 60, SWP_NOMOVE | SWP_NOZORDER);
    // The spacer asks for no width; the toolbar gives a separator of no
    // width its default one.
    const RECT spacer = ButtonRect(kFooterSpacer);
    EXPECT_LE(spacer.right - spacer.left, 8);
    // The items' width does not include the spacer, so whatever width the toolbar still gives it
    // pushes the last button right by that amount.
    EXPECT_EQ(ButtonRect(kUpload).right, items + (spacer.right - spacer.left));
    MINMAXINFO limits{};
    SendMessageW(bar_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, items + 4);
}

TEST_F(FooterPanelTest, CopyHasItsOwnTooltip) {
    Build();
    HWND tooltip = reinterpret_cast<HWND>(SendMessageW(bar_, TB_GETTOOLTIPS, 0, 0));
    ASSERT_TRUE(tooltip);
    backend_->MovePointer(OnScreen(bar_, Middle(ButtonRect(kCopy))));
    // The pointer's move has to be handled before the clock advances, since the tooltip's delay
    // begins with it. The second Pump then lets the elapsed delay take effect.
    Pump();
    clock_.clock.Advance(platform::kTooltipInitialDelay);
    Pump();
    WCHAR shown[64] = {};
    GetWindowTextW(tooltip, shown, 64);
    EXPECT_STREQ(shown, L"Copy screenshot to clipboard");
}

TEST_F(FooterPanelTest, TheControlLeavesTheViewportWhenDestroyed) {
    Build();
    footer_.reset();
    viewport_.SetZoom(3.0);  // would reach a destroyed control
    SUCCEED();
}

TEST_F(FooterPanelTest, SizesFollowTheScreen) {
    struct Case {
        int dpi;
        SIZE slider;
    };
    // The slider comes in two sizes instead of scaling smoothly: 112 by 24 at 96 dpi and 224 by 32
    // at the three higher densities, so 120 dpi already gets the large one.
    for (const Case c : {Case{96, {112, 24}}, Case{120, {224, 32}}, Case{144, {224, 32}}, Case{192, {224, 32}}}) {
        // The density is set before Build because the controls take their sizes when they are
        // created.
        UseDensity(c.dpi);
        Build(900 * c.dpi / 96);
        RECT slider;
        GetWindowRect(scale_->Slider().m_hWnd, &slider);
        EXPECT_EQ(slider.right - slider.left, c.slider.cx) << c.dpi;
        EXPECT_EQ(slider.bottom - slider.top, c.slider.cy) << c.dpi;
        viewport_.SetZoom(1.25);
        SaveArtefact(parent_, "footer_" + std::to_string(c.dpi));
    }
}

}  // namespace
