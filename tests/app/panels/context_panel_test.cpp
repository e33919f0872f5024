/*
 * Drives the options panel that shows rows of buttons for the active tool, using a fake frame, a
 * set of tools and simulated clicks. A test makes a tool active, the frame notifies the panel, and
 * the panel shows the rows that fit and selects the buttons matching the tool's options. Clicks go
 * the other way: they write options into the tool, or change the active tool, and the frame
 * records the resulting calls in order. The crop tests add a real editor behind an adapter, and a
 * separate group checks the lookup tables without any window. Recorded calls and log text are
 * shared by the whole fixture, so they are cleared before an action whose effects are compared
 * exactly.
 */
#include "app/panels/context_panel.h"
#include "app/panels/context_styles.h"
#include "app/tools/image_object_crop.h"
#include "editor/surface.h"
#include "editor/vector_editor.h"
#include "panel_test_support.h"
#include "support/fake_host.h"
#include "support/fake_telemetry.h"

#include <memory>
#include <set>
#include <string>

using namespace context_styles;
using CairoEditor::Color;

namespace {

TEST(ContextStylesTest, LookupsAreTotalAndFollowTheTables) {
    struct WidthCase {
        int index;
        int width;
    };
    for (const WidthCase c : {WidthCase{0, 3}, WidthCase{1, 5}, WidthCase{2, 12}}) {
        EXPECT_EQ(WidthFromIndex(c.index), c.width);
        EXPECT_EQ(IndexFromWidth(c.width), c.index);
    }
    // The lookup has an answer for widths outside the table: 7 lies between 5 and 12 and still
    // gives index 0, not the nearest one.
    EXPECT_EQ(IndexFromWidth(7), 0) << "any other width selects the thin button";
    struct FontCase {
        const wchar_t* name;
        int index;
    };
    // Names are matched without regard to case. Unknown and empty names fall back to index 0,
    // which is Arial.
    for (const FontCase c : {FontCase{L"Arial", 0}, FontCase{L"georgia", 1}, FontCase{L"COMIC SANS MS", 2},
                             FontCase{L"Times New Roman", 0}, FontCase{L"", 0}}) {
        EXPECT_EQ(FontIndexFromName(c.name), c.index) << c.name;
    }
    EXPECT_EQ(FontNameFromIndex(7), L"Arial");
    // Converts each palette entry to a colour of doubles, packs it again and looks it up, so
    // rounding on the way must not shift a channel.
    for (int i = 0; i < kPaletteSize; ++i) {
        const Color colour = ToColor(PaletteColor(i), 1.0);
        EXPECT_EQ(PaletteIndexOf(PackColor(colour, false)), i) << "a palette colour reads back as itself";
    }
    // Index 8 is past the eight swatches and yields an error text instead of a name.
    EXPECT_EQ(PaletteColorName(8), "Error: invalid color");
    EXPECT_EQ(ShadowColorOf(0x4ADBFF), 0x027996u);
    // A colour without a shadow of its own gets black.
    EXPECT_EQ(ShadowColorOf(0x123456), kPaletteBlack);
    EXPECT_EQ(TextBackgroundFromButton(0), 1);
    EXPECT_EQ(TextBackgroundFromButton(5), 1);
    EXPECT_EQ(ButtonFromTextBackground(2), 2);
    // The alpha byte 0xCC is 204, and 204 / 255 is 0.8, so the packed colour matches the table
    // entry including its transparency.
    EXPECT_EQ(TextBackgroundIndexOf(PackColor(ToColor(0xCCFFFFFF, 0.8), true)), 1);
    // The lowest and third bytes change places and the top byte is dropped: 0xFF112233 becomes
    // 0x332211.
    EXPECT_EQ(SwapRedBlue(0xFF112233), 0x332211u);
}

class ContextPanelTest : public panels_test::PanelTest {
protected:
    // Starts with the "hide" tool active, for which no row is shown, so rows seen later come from
    // a tool the test activated. When it is called again in one test, the earlier panel and parent
    // window must be taken down first.
    void Build(int width = 900) {
        parent_ = MakeParent(SIZE{width, 60});
        frame_.window = parent_;
        frame_.active = tools_.Named("hide");
        panel_ = std::make_unique<ContextPanel>(&frame_, std::array<Tool*, 4>{tools_.Named("circle"), tools_.Named("line"),
                                                                              tools_.Named("rectangle"), tools_.Named("star")});
        panel_->SetUsageCounter([this](std::int32_t id) { events_.push_back(id); });
        ASSERT_TRUE(panel_->CreatePanel(parent_));
        panel_->SetWindowPos(nullptr, 0, 0, width, ContextPanel::GetPanelHeight(), SWP_NOZORDER);
    }
    // Makes the tool active as the frame would and then throws away the recorded calls and the
    // log. What a test reads afterwards therefore comes from its own next step.
    void Activate(Tool* tool) {
        frame_.active = tool;
        frame_.calls.clear();
        frame_.NotifyActiveToolChanged(nullptr);
        frame_.calls.clear();
        log_->str("");
    }
    void Click(ContextPanelBundle& row, int index) { ClickAt(row.ButtonWindow(index), POINT{3, 3}); }
    // IsWindowVisible also requires the parent windows to be visible, so a true answer means the
    // row can really be seen.
    bool Shown(HWND row) { return IsWindowVisible(row) != FALSE; }
    Color ColorOf(Tool* tool, const char* key) {
        // Starts from channels of -1, which no real colour has, so a key that GetColor does not
        // fill in fails the comparison.
        Color c(-1, -1, -1, -1);
        tool->GetColor(key, c);
        return c;
    }

    panels_test::ToolSet tools_;
    panels_test::FakeFrame frame_;
    // Declared after tools_ and frame_ and therefore destroyed before them. The panel removes its
    // subscription from the frame when it goes, so the frame must still exist.
    std::unique_ptr<ContextPanel> panel_;
    HWND parent_ = nullptr;
    std::vector<std::int32_t> events_;
};

TEST_F(ContextPanelTest, EachToolShowsItsRows) {
    Build();
    struct Case {
        const char* tool;
        std::set<std::string> rows;
    };
    const Case cases[] = {
        {"arrow", {"type", "width", "colour"}}, {"pen", {"width", "colour"}},
        {"star", {"shape", "width", "colour"}},   {"text", {"font", "background", "colour"}},
        {"crop", {"crop"}},                       {"hide", {}},
    };
    for (const Case& c : cases) {
        Activate(tools_.Named(c.tool));
        std::set<std::string> shown;
        if (Shown(panel_->ArrowTypeRow().m_hWnd)) shown.insert("type");
        if (Shown(panel_->WidthRow().m_hWnd)) shown.insert("width");
        if (Shown(panel_->ColorRow().m_hWnd)) shown.insert("colour");
        if (Shown(panel_->ShapeRow().m_hWnd)) shown.insert("shape");
        if (Shown(panel_->FontRow().m_hWnd)) shown.insert("font");
        if (Shown(panel_->TextBackgroundRow().m_hWnd)) shown.insert("background");
        if (Shown(panel_->CropRow().m_hWnd)) shown.insert("crop");
        // Comparing whole sets catches a row that should have been hidden as well as one that is
        // missing.
        EXPECT_EQ(shown, c.rows) << c.tool;
        SaveArtefact(parent_, std::string("context_") + c.tool + "_96");
    }
    RECT crop;
    // The last case has hidden the crop row again, but a hidden window keeps its place, so its
    // rectangle can still be read.
    GetWindowRect(panel_->CropRow().m_hWnd, &crop);
    POINT corner{crop.left, crop.top};
    ScreenToClient(panel_->m_hWnd, &corner);
    EXPECT_EQ(corner.x, 5);
}

TEST_F(ContextPanelTest, ActivatingAToolShowsItsOptionsAndMendsThem) {
    Build();
    Tool* arrow = tools_.Named("arrow");
    arrow->SetInt("type", 2);
    arrow->SetInt("width", 7);
    // Notifies directly instead of through Activate, because Activate would clear the log and the
    // calls that are checked next.
    frame_.active = arrow;
    frame_.NotifyActiveToolChanged(nullptr);
    EXPECT_EQ(panel_->ArrowTypeRow().Selected(), 2);
    EXPECT_EQ(arrow->GetInt("type"), 2);
    EXPECT_NE(log_->str().find("Setting arrow index to 2"), std::string::npos) << log_->str();
    // Showing the arrow type also writes it back to the tool, which is recorded as an option
    // change after the notification.
    EXPECT_EQ(frame_.calls, (std::vector<std::string>{"notify", "option"}));
    EXPECT_EQ(panel_->WidthRow().Selected(), 0) << "an unknown width selects the thin button";
    Activate(arrow);
    Activate(tools_.Named("pen"));
    frame_.calls.clear();
    frame_.NotifyActiveToolChanged(nullptr);
    EXPECT_EQ(frame_.calls, (std::vector<std::string>{"notify"})) << "the same type again changes nothing";

    Tool* pen = tools_.Named("pen");
    // Stored fully opaque on purpose: activation has to bring the alpha down from 1.0 to 0.5 and
    // still find palette entry 4.
    pen->SetColor("color", ToColor(PaletteColor(4), 1.0));
    Activate(pen);
    EXPECT_EQ(ColorOf(pen, "color").alpha, 0.5) << "the marker draws half transparent";
    EXPECT_EQ(panel_->ColorRow().Selected(), 4);

    Tool* text = tools_.Named("text");
    text->SetString("font", "GEORGIA");
    // An alpha of 0.0 does not stop the background from being recognised as choice 2.
    text->SetColor("text_background", ToColor(TextBackgroundColor(2), 0.0));
    Activate(text);
    EXPECT_EQ(panel_->FontRow().Selected(), 1);
    EXPECT_EQ(panel_->TextBackgroundRow().Selected(), 2);
    // A font without a button selects the first one, even though Georgia was selected a moment
    // before.
    text->SetString("font", "Wingdings");
    Activate(text);
    EXPECT_EQ(panel_->FontRow().Selected(), 0);
}

TEST_F(ContextPanelTest, ClickingAChoiceWritesTheActiveTool) {
    Build();
    Tool* arrow = tools_.Named("arrow");
    Activate(arrow);
    struct Case {
        int button;
        int width;
    };
    // Button 0 is clicked twice in a row, so the last pass clicks a choice that is already
    // selected. It must write the width and report the change all the same.
    for (const Case c : {Case{2, 12}, Case{1, 5}, Case{0, 3}, Case{0, 3}}) {
        frame_.calls.clear();
        Click(panel_->WidthRow(), c.button);
        EXPECT_EQ(arrow->GetInt("width"), c.width) << c.button;
        EXPECT_EQ(frame_.calls, (std::vector<std::string>{"option"})) << "also when it was selected";
    }
    // Four clicks give four counts, the repeated one included.
    EXPECT_EQ(events_, (std::vector<std::int32_t>(4, 26857)));
    Click(panel_->ArrowTypeRow(), 1);
    EXPECT_EQ(arrow->GetInt("type"), 1);
    Click(panel_->ColorRow(), 3);
    EXPECT_EQ(ColorOf(arrow, "color"), ToColor(PaletteColor(3), 1.0));
    // Choosing a colour writes its shadow too, at an alpha of 0.4.
    EXPECT_EQ(ColorOf(arrow, "shadow_color"), ToColor(0x027996, 0.4));
    EXPECT_NE(log_->str().find("Setting color to yellow"), std::string::npos) << log_->str();

    Tool* text = tools_.Named("text");
    Activate(text);
    Click(panel_->FontRow(), 2);
    EXPECT_EQ(text->GetString("font"), "Comic Sans MS");
    // A black background under black text turns the text white, and back.
    text->SetColor("color", ToColor(kPaletteBlack, 1.0));
    Click(panel_->TextBackgroundRow(), 1);
    EXPECT_EQ(ColorOf(text, "text_background"), ToColor(0xCC000000, 0.8));
    // The text colour changes without a click on the colour row, and that row has to follow: its
    // selection moves from 0 to 1 here and back to 0 once the black background is gone.
    EXPECT_EQ(ColorOf(text, "color"), Color(1, 1, 1, 1));
    EXPECT_EQ(panel_->ColorRow().Selected(), 1);
    Click(panel_->TextBackgroundRow(), 0);
    EXPECT_EQ(PackColor(ColorOf(text, "color"), false), kPaletteBlack);
    EXPECT_EQ(panel_->ColorRow().Selected(), 0);

    Activate(tools_.Named("rectangle"));
    frame_.calls.clear();
    // Shape buttons switch the active tool instead of writing an option. Button 2 leads to the
    // star although the star is the fourth tool given to the constructor, so button numbers are
    // not positions in that array.
    Click(panel_->ShapeRow(), 2);
    EXPECT_EQ(frame_.active, tools_.Named("star"));
    EXPECT_EQ(frame_.calls, (std::vector<std::string>{"set star", "notify", "finish"}));
}

TEST_F(ContextPanelTest, AChoiceLeftBehindLosesItsRingOnTheScreen) {
    Build();
    Tool* pen = tools_.Named("pen");
    pen->SetColor("color", ToColor(PaletteColor(3), 0.5));
    Activate(pen);
    // Paints the parent and its children at once, so the first reading below compares against a
    // finished picture.
    RedrawWindow(parent_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    // What the screen shows of the red swatch.
    const HWND red = panel_->ColorRow().ButtonWindow(4);
    // Copies the swatch's rectangle out of the pixels presented for the parent window. An empty
    // result means nothing has been presented, which the first check after it rules out.
    const auto shown = [&] {
        RECT r{};
        GetClientRect(red, &r);
        // A RECT is two POINTs in a row, so a count of 2 converts both corners into the parent's
        // coordinates.
        MapWindowPoints(red, parent_, reinterpret_cast<POINT*>(&r), 2);
        cairo_surface_t* pixels = backend_->PresentedPixels(NativeOf(parent_));
        std::vector<std::uint32_t> out;
        if (!pixels) return out;
        // Cairo requires a flush before the pixels of a surface are read directly.
        cairo_surface_flush(pixels);
        for (int y = r.top; y < r.bottom; ++y) {
            // The stride counts bytes, so it is added to the byte pointer before the cast to
            // 32-bit pixels.
            const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(pixels) +
                                                                     y * cairo_image_surface_get_stride(pixels));
            out.insert(out.end(), row + r.left, row + r.right);
        }
        cairo_surface_destroy(pixels);
        return out;
    };
    const std::vector<std::uint32_t> plain = shown();
    ASSERT_FALSE(plain.empty());
    Click(panel_->ColorRow(), 4);
    Pump();
    EXPECT_NE(shown(), plain) << "the chosen colour shows no ring";
    SaveArtefact(parent_, "colour-row-red");
    // Going back to the first choice must restore the swatch exactly. Any pixel of the ring left
    // on the screen makes the two copies differ.
    Click(panel_->ColorRow(), 3);
    Pump();
    EXPECT_EQ(shown(), plain) << "the colour left behind keeps its ring";
}

class ContextPanelCropTest : public ContextPanelTest {
protected:
    // Brings a fresh editor into an active crop. It paints once before the tools are set, and it
    // selects the rectangle before the crop so that there is an earlier tool to go back to.
    void StartCrop() {
        host_ = std::make_unique<CairoEditor::Testing::RecordingHost>();
        crop_.SetLinkedTool(tools_.Named("crop"));
        editor_ = std::make_shared<CairoEditor::VectorEditor>(400, 300, host_.get(), &telemetry_);
        CairoEditor::Surface target(400, 300);
        ASSERT_TRUE(editor_->PaintToSurface(target.GetCairoSurface(), 0, 0));
        crop_.SetEditor(editor_);
        editor_->SetTool("rectangle");
        editor_->SetTool("crop");
        ASSERT_TRUE(editor_->IsCropActive());
    }
    // The editor is given plain pointers to host_ and telemetry_. Both are declared before editor_
    // and so outlive it when the fixture is destroyed.
    std::unique_ptr<CairoEditor::Testing::RecordingHost> host_;
    CairoEditor::Testing::RecordingTelemetry telemetry_;
    std::shared_ptr<CairoEditor::VectorEditor> editor_;
    ImageObjectCrop crop_;
};

TEST_F(ContextPanelCropTest, ApplyAndCancelEndTheCropAndReturnToTheLastTool) {
    Build();
    for (bool apply : {true, false}) {
        // Each pass makes a new host, so the count of applied crops starts from zero again.
        StartCrop();
        Activate(&crop_);
        ASSERT_TRUE(Shown(panel_->CropRow().m_hWnd));
        CBitmapButton& button = apply ? panel_->CropRow().ApplyButton() : panel_->CropRow().CancelButton();
        ClickAt(button.m_hWnd, POINT{5, 5});
        EXPECT_FALSE(editor_->IsCropActive()) << apply;
        EXPECT_EQ(host_->CountCalls("OnCropApplied"), apply ? 1 : 0) << "only Apply crops";
        EXPECT_EQ(frame_.calls, (std::vector<std::string>{"set ", "notify"}));
        // The log line is expected for Cancel alone: the search result must be the opposite of
        // apply.
        EXPECT_EQ(log_->str().find("Canceling crop") != std::string::npos, !apply);
    }
    // Without the crop adapter the buttons do nothing.
    Activate(tools_.Named("arrow"));
    // The command is sent straight to the panel because the crop row is not among the arrow's rows
    // and could not be clicked.
    SendMessageW(panel_->m_hWnd, WM_COMMAND, 1010, 0);
    EXPECT_TRUE(frame_.calls.empty());
}

TEST_F(ContextPanelTest, RowsScaleWithTheScreenAndThePanelLeavesTheFrame) {
    for (int dpi : {96, 120, 144, 192}) {
        // The old panel goes first, then its parent, and the density changes before Build so that
        // the new windows are made for it.
        panel_.reset();
        if (parent_) DestroyWindow(parent_);
        UseDensity(dpi);
        Build(1000 * dpi / 96);
        // The height rounds to the nearest pixel: 34 at 120 dpi is 42.5, and (4080 + 48) / 96
        // gives 43.
        EXPECT_EQ(ContextPanel::GetPanelHeight(), (34 * dpi + 48) / 96);
        for (const char* tool : {"arrow", "text"}) {
            Activate(tools_.Named(tool));
            SaveArtefact(parent_, std::string("context_") + tool + "_" + std::to_string(dpi));
        }
        if (dpi == 96) {
            RECT width, colour;
            GetWindowRect(panel_->WidthRow().m_hWnd, &width);
            GetWindowRect(panel_->ColorRow().m_hWnd, &colour);
            // Rows are as wide as their pictures and gaps: eight swatches
            // side by side, three widths 5 px apart.
            int swatches = 0, widths = 10;
            for (int i = 0; i < 8; ++i) {
                RECT b;
                GetWindowRect(panel_->ColorRow().ButtonWindow(i), &b);
                swatches += b.right - b.left;
            }
            // widths already holds 10 for the two 5 px gaps between three buttons. The swatches
            // have no gaps, so their sum starts at 0.
            for (int i = 0; i < 3; ++i) {
                RECT b;
                GetWindowRect(panel_->WidthRow().ButtonWindow(i), &b);
                widths += b.right - b.left;
            }
            EXPECT_EQ(colour.right - colour.left, swatches);
            EXPECT_EQ(width.right - width.left, widths);
            MINMAXINFO limits{};
            SendMessageW(panel_->m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
            // Half of the width row is rounded up before the doubling, so a row of 91 counts as 46
            // and adds 92.
            EXPECT_EQ(limits.ptMinTrackSize.x, ((widths + 1) / 2 + swatches) * 2 + 60);
        }
    }
    // Four panels have been built by now, so a single subscriber shows that the three earlier ones
    // removed themselves.
    EXPECT_EQ(frame_.SubscriberCount(), 1);
    panel_.reset();
    EXPECT_EQ(frame_.SubscriberCount(), 0);
}

}  // namespace
