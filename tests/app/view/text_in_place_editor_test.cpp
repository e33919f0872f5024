/*
 * Checks typing text in place: a text object opens an edit control inside a test view, keys go
 * through the headless backend, and size changes, commits and counted events are recorded. The
 * first fixture works on the text object directly and covers its size, its keys, its colours and
 * the orders in which view, text object and editor may go. The second runs a whole editor that
 * gets its text objects through the host, types over a picture and looks for the text in the
 * exported pixels. Input is queued, so messages are pumped before results are read.
 */
#include "app/view/edit_control_impl.h"
#include "app/view/text_editor.h"
#include "app/view/text_object_impl.h"
#include "support/headless_fixture.h"
#include "text_test_view.h"

#include "platform/controls/edit_control.h"
#include "platform/win/caret.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/input.h"
#include "platform/win/text_draw.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using headless::HeadlessTest;

namespace {

class RecordingEvents : public CairoEditor::TextObjectInterface::Editor::Events {
public:
    void OnResize(double width, double height) override { resizes.emplace_back(width, height); }
    void OnTextChanged(const std::string& oldText, const std::string& newText) override {
        changes.emplace_back(oldText, newText);
        // Called last, after the change is stored, because the callback may destroy the editor
        // that is reporting.
        if (onChange) onChange();
    }
    std::vector<std::pair<double, double>> resizes;
    std::vector<std::pair<std::string, std::string>> changes;
    std::function<void()> onChange;
};

std::wstring TextOf(HWND window) {
    // One character more than the length leaves room for the terminator. The text is then cut to
    // the number really copied, since the reported length may be larger than that.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

class InPlaceEditorTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(view_.Open());
        text_ = std::make_unique<TextObjectImpl>(&view_, [this](std::int32_t id) { counted_.push_back(id); });
        text_->SetFont("Arial", 20);
        Pump();
    }
    void TearDown() override {
        // The editor goes first, then the text object, then the view whose pointer the text object
        // was given.
        editor_.reset();
        text_.reset();
        // A test may have destroyed the window already.
        if (view_.m_hWnd) view_.DestroyWindow();
        HeadlessTest::TearDown();
    }
    void Pump() { view_.Pump(); }
    void Open(const std::string& text = "") {
        // Set before the editor is made, so that this is the opening text which later changes are
        // measured against.
        text_->SetText(text);
        editor_ = text_->CreateEditor(&events_, 30.4, 40.6);
        Pump();
    }
    // Gives null once the text object is gone or has no open control, so a test can ask at any
    // point.
    HWND Control() const { return text_ && text_->EditControl() ? text_->EditControl()->m_hWnd : nullptr; }
    void Type(const std::wstring& text) {
        // Key code 0 with a character: the control gets the text without a particular key being
        // named.
        for (wchar_t c : text) backend_->TapKey(0, std::wstring(1, c));
        Pump();
    }
    void Keys(std::vector<UINT> held, UINT key) {
        // Held keys go down in the given order and come up in reverse, so the modifiers are down
        // for the whole tap. Ctrl with S is Ctrl down, S tapped, Ctrl up.
        for (UINT k : held) backend_->PressKey(k);
        backend_->TapKey(key);
        for (auto it = held.rbegin(); it != held.rend(); ++it) backend_->ReleaseKey(*it);
        Pump();
    }
    TEXTMETRICW Metrics() const {
        // Measured with the text object's own font, so the expected sizes follow whatever font is
        // found for the name.
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, text_->Font());
        TEXTMETRICW metrics;
        GetTextMetricsW(dc, &metrics);
        DeleteDC(dc);
        return metrics;
    }
    RECT PlaceInView(HWND window) const {
        RECT r{};
        GetWindowRect(window, &r);
        // Only the corner is converted to the view's coordinates; width and height are the same in
        // both systems and come from the screen rectangle.
        POINT corner{r.left, r.top};
        ScreenToClient(view_.m_hWnd, &corner);
        return RECT{corner.x, corner.y, corner.x + r.right - r.left, corner.y + r.bottom - r.top};
    }

    TextTestView view_;
    std::unique_ptr<TextObjectImpl> text_;
    std::unique_ptr<CairoEditor::TextObjectInterface::Editor> editor_;
    RecordingEvents events_;
    std::vector<std::int32_t> counted_;
};

TEST_F(InPlaceEditorTest, AnEmptyTextOpensTwoCharactersWideGrowsWhileTypingAndEscapeCommits) {
    Open();
    HWND control = Control();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(view_.editWindow, control);
    EXPECT_EQ(GetFocus(), control);
    EXPECT_TRUE(IsWindowVisible(control));
    const TEXTMETRICW metrics = Metrics();
    const RECT place = PlaceInView(control);
    // The position 30.4, 40.6 given in Open is rounded to the nearest pixel: 30 and 41.
    EXPECT_EQ(place.left, 30);
    EXPECT_EQ(place.top, 41);
    // Room for two average characters, with a margin on either side.
    EXPECT_EQ(place.right - place.left, 2 * metrics.tmAveCharWidth + 2 * text_->Margin());
    EXPECT_EQ(place.bottom - place.top, metrics.tmHeight);
    ASSERT_FALSE(events_.resizes.empty());
    EXPECT_EQ(events_.resizes.back(), (std::pair<double, double>(place.right - place.left, place.bottom - place.top)));

    Type(L"abcdef");
    EXPECT_EQ(TextOf(control), L"abcdef");
    // The place was measured before typing, so it still holds the width for the empty text.
    EXPECT_GT(events_.resizes.back().first, place.right - place.left);
    EXPECT_EQ(PlaceInView(control).right - PlaceInView(control).left, events_.resizes.back().first);
    backend_->PressKey(VK_RETURN);
    backend_->ReleaseKey(VK_RETURN);
    Pump();
    // The new line is there for the caret before anything is typed on it.
    EXPECT_EQ(events_.resizes.back().second, 2 * metrics.tmHeight);

    backend_->TapKey(VK_ESCAPE);
    Pump();
    ASSERT_EQ(events_.changes.size(), 1u);
    // The edit control stores a line break as two characters, and the commit passes both on.
    EXPECT_EQ(events_.changes[0], (std::pair<std::string, std::string>("", "abcdef\r\n")));
    EXPECT_TRUE(IsWindow(control));  // the editor core decides when it closes

    editor_.reset();
    Pump();
    EXPECT_FALSE(IsWindow(control));
    EXPECT_EQ(events_.changes.size(), 1u);  // closing commits nothing more
    EXPECT_EQ(view_.editWindow, nullptr);
    EXPECT_TRUE(counted_.empty());  // a new text is not a changed one
    EXPECT_TRUE(view_.filters.empty());
}

TEST_F(InPlaceEditorTest, ChangingATextThatWasThereCountsOnce) {
    struct Case {
        const char* name;
        std::string opening;
        std::vector<std::pair<UINT, std::wstring>> keys;
        std::size_t counted;
    };
    // A case counts when the text at the end differs from an opening text that was not empty.
    // Typing d after abc and taking it back ends at abc again, so nothing counts however many keys
    // were pressed.
    const std::vector<Case> cases = {
        {"abc into abd", "abc", {{VK_BACK, L"\b"}, {0, L"d"}}, 1},
        {"typed and taken back", "abc", {{0, L"d"}, {VK_BACK, L"\b"}}, 0},
        {"untouched", "abc", {}, 0},
        {"a new text", "", {{0, L"x"}}, 0},
    };
    view_.doubleClick = POINT{590, 50};  // right of the text: the caret goes to its end
    for (const auto& c : cases) {
        counted_.clear();
        Open(c.opening);
        // Backspace comes with its control character, as the edit control acts on the character
        // and not on the key.
        for (const auto& [key, typed] : c.keys) backend_->TapKey(key, typed);
        Pump();
        // No Escape is sent here, so the count has to be made by the time the editor is gone.
        editor_.reset();
        Pump();
        EXPECT_EQ(counted_.size(), c.counted) << c.name;
        // Keeps the first element from being read in the cases where nothing was counted.
        if (!counted_.empty()) {
            EXPECT_EQ(counted_[0], TextObjectImpl::kTextChangedEvent);
        }
    }
}

TEST_F(InPlaceEditorTest, OnlyTheControlsOwnEditCommandsAreTakenFromTheFramesKeys) {
    Open("some text");
    HWND control = Control();
    ASSERT_NE(control, nullptr);
    struct Case {
        const char* name;
        std::vector<UINT> held;
        UINT key;
        std::vector<WORD> frame;
    };
    // An empty list means that the frame saw no command. The numbers are the command ids that have
    // to arrive there, exactly one for each of the other keys.
    const std::vector<Case> cases = {
        {"select all", {VK_CONTROL}, 'A', {}},
        {"copy", {VK_CONTROL}, 'C', {}},
        {"save", {VK_CONTROL}, 'S', {57603}},
        {"print", {VK_CONTROL}, 'P', {57607}},
        {"open", {VK_CONTROL}, 'O', {32791}},
        {"upload", {VK_CONTROL}, 'L', {32787}},
        {"help", {}, VK_F1, {32790}},
        {"close", {VK_MENU}, VK_F4, {57665}},
    };
    for (const auto& c : cases) {
        view_.frameCommands.clear();
        Keys(c.held, c.key);
        EXPECT_EQ(view_.frameCommands, c.frame) << c.name;
    }
    // Ctrl+A left the whole text selected, so a letter let through as typing would have replaced
    // it.
    EXPECT_EQ(TextOf(control), L"some text");
    // Ctrl+A selected all, Ctrl+X cuts it, Ctrl+Z brings it back.
    DWORD start = 0, end = 0;
    // Selected by message this time, so that the cut does not depend on the shortcut.
    SendMessageW(control, EM_SETSEL, 0, -1);
    Keys({VK_CONTROL}, 'X');
    EXPECT_EQ(TextOf(control), L"");
    Keys({VK_CONTROL}, 'Z');
    EXPECT_EQ(TextOf(control), L"some text");
    Keys({VK_CONTROL}, 'A');
    SendMessageW(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // The text has nine characters, and the end of a selection is the position after the last one.
    EXPECT_EQ(end, 9u);
}

TEST_F(InPlaceEditorTest, InputMethodTextIsTypedAndTheLimitHolds) {
    Open();
    backend_->TypeText(L"\u65e5\u672c\u8a9e");
    Pump();
    backend_->TapKey(VK_ESCAPE);
    Pump();
    ASSERT_EQ(events_.changes.size(), 1u);
    // Three characters of three bytes each, as commits are UTF-8 while the control holds wide
    // text.
    EXPECT_EQ(events_.changes[0].second, "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e");
    // A text put in by the program is not cut; typing stops at the limit.
    const std::wstring nearlyFull(EditControlImpl::kTextLimit - 4, L'w');
    SetWindowTextW(Control(), nearlyFull.c_str());
    backend_->TypeText(L"0123456789");
    Pump();
    EXPECT_EQ(TextOf(Control()), L"0123" + nearlyFull);  // WM_SETTEXT leaves the caret at the start
}

TEST_F(InPlaceEditorTest, ACommitThatClosesTheEditorInsideTheKeyIsSafeAndHappensOnce) {
    Open("abc");
    HWND control = Control();
    // The commit callback destroys the editor, and with it the control, while the control is still
    // handling the Escape key. Nothing on the way back may touch either of them.
    events_.onChange = [this] { editor_.reset(); };
    backend_->TapKey(VK_ESCAPE);
    Pump();
    EXPECT_EQ(events_.changes.size(), 1u);
    EXPECT_FALSE(IsWindow(control));
    EXPECT_EQ(text_->EditControl(), nullptr);
    EXPECT_EQ(view_.editWindow, nullptr);
}

TEST_F(InPlaceEditorTest, AViewThatGoesCommitsWhatWasTypedOnce) {
    Open();
    Type(L"hi");
    view_.DestroyWindow();
    Pump();
    // No Escape was pressed: losing the window is what commits the typed text, as it could not be
    // read from the control afterwards.
    ASSERT_EQ(events_.changes.size(), 1u);
    EXPECT_EQ(events_.changes[0].second, "hi");
    EXPECT_EQ(text_->EditControl(), nullptr);
    // The editor outlives its control here. These calls and its destruction have to do nothing,
    // and above all not commit a second time.
    editor_->Commit();
    editor_->Move(1, 2);
    editor_.reset();
    EXPECT_EQ(events_.changes.size(), 1u);
}

TEST_F(InPlaceEditorTest, ATextObjectThatGoesFirstLeavesAnInertEditor) {
    Open("abc");
    HWND control = Control();
    text_.reset();
    Pump();
    EXPECT_FALSE(IsWindow(control));
    EXPECT_EQ(view_.editWindow, nullptr);
    // The editor is now the last one left. It has to know that its text object is gone, or these
    // calls would reach freed memory.
    editor_->Commit();
    editor_->Move(5, 5);
    editor_.reset();
    EXPECT_TRUE(events_.changes.empty());
}

TEST_F(InPlaceEditorTest, TheCaretIsFollowedWithARectangleByValueAndTheControlMoves) {
    Open();
    Type(L"ab");
    ASSERT_FALSE(view_.scrollRequests.empty());
    POINT caret{};
    // The caret position is relative to the control, so the control's place in the view is added
    // to get the view coordinates used for scrolling.
    ASSERT_TRUE(GetCaretPos(&caret));
    const RECT place = PlaceInView(Control());
    const TEXTMETRICW metrics = Metrics();
    // One average character wide and one line high, so there is room beside the caret for what is
    // typed next.
    const RECT expected{place.left + caret.x, place.top + caret.y, place.left + caret.x + metrics.tmAveCharWidth,
                        place.top + caret.y + metrics.tmHeight};
    const RECT got = view_.scrollRequests.back();
    EXPECT_EQ(std::vector<LONG>({got.left, got.top, got.right, got.bottom}),
              std::vector<LONG>({expected.left, expected.top, expected.right, expected.bottom}));
    // Far coordinates survive the trip: nothing is cut to 16 bits.
    const RECT far{-70000, 123456, 70010, 123470};
    const auto [wParam, lParam] = PackRectMessage(far);
    const RECT back = UnpackRectMessage(wParam, lParam);
    EXPECT_EQ(std::vector<LONG>({back.left, back.top, back.right, back.bottom}),
              std::vector<LONG>({far.left, far.top, far.right, far.bottom}));

    editor_->Move(100.5, 60.2);
    // Moving rounds as opening does: 100.5 goes up to 101 and 60.2 down to 60.
    EXPECT_EQ(PlaceInView(Control()).left, 101);
    EXPECT_EQ(PlaceInView(Control()).top, 60);
}

TEST_F(InPlaceEditorTest, ColoursComeFromTheControlByDirectCall) {
    text_->SetColor(CairoEditor::Color(0, 0, 1, 1));
    Open("x");
    HDC dc = CreateCompatibleDC(nullptr);
    // A window that is not such an edit control gives no brush, which tells the caller that the
    // device context was not set up.
    EXPECT_EQ(EditControlImpl::ApplyColorsOf(view_.m_hWnd, dc), nullptr);
    EXPECT_NE(EditControlImpl::ApplyColorsOf(Control(), dc), nullptr);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 255));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    text_->SetColor(CairoEditor::Color(1, 0, 0, 1));
    // Colours are taken at the time of the call, so the change shows without opening the control
    // again.
    EditControlImpl::ApplyColorsOf(Control(), dc);
    EXPECT_EQ(GetTextColor(dc), RGB(255, 0, 0));
    DeleteDC(dc);
    // A font change while open reaches the control.
    text_->SetFont("Arial", 40);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(Control(), WM_GETFONT, 0, 0)), text_->Font());
    // The left margin is in the low word and the right one in the high word. They belong to the
    // font and have to be set again when it changes.
    EXPECT_EQ(SendMessageW(Control(), EM_GETMARGINS, 0, 0), MAKELRESULT(text_->Margin(), text_->Margin()));
}

}  // namespace

#include "editor/mouse_event.h"
#include "editor/option_keys.h"
#include "editor/surface.h"
#include "support/fake_host.h"
#include "support/fake_telemetry.h"

#include <filesystem>

namespace {

// The editor's host hands out the window layer's text objects.
class WindowTextHost : public CairoEditor::Testing::RecordingHost {
public:
    explicit WindowTextHost(TextEditorHost* view) : view_(view) {}
    std::unique_ptr<CairoEditor::TextObjectInterface> CreateTextObject() override {
        // Counted events are dropped, since the session test looks at texts and pixels alone.
        return std::make_unique<TextObjectImpl>(view_, [](std::int32_t) {});
    }

private:
    TextEditorHost* view_;
};

std::vector<unsigned char> StripedPicture(int width, int height) {
    CairoEditor::Surface picture(width, height);
    cairo_t* cr = cairo_create(picture.GetCairoSurface());
    for (int x = 0; x < width; x += 20) {
        // Stripes 20 wide alternate between two light colours. Green is 0.9 in both, about 229 of
        // 255, so the background can never pass for the dark red text searched for in the export.
        cairo_set_source_rgb(cr, x % 40 ? 0.85 : 0.6, 0.9, x % 40 ? 0.7 : 1.0);
        cairo_rectangle(cr, x, 0, 20, height);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    std::vector<unsigned char> png;
    EXPECT_TRUE(picture.WritePng(png).IsSuccess());
    return png;
}

class TextSessionTest : public HeadlessTest {
protected:
    void TearDown() override {
        HeadlessTest::TearDown();
    }
    static void Keep(cairo_surface_t* surface, const std::string& name) {
        const auto folder = std::filesystem::path(PICTRIX_TEST_OUTPUT_DIR) / "text_object";
        std::filesystem::create_directories(folder);
        cairo_surface_write_to_png(surface, (folder / name).c_str());
    }
};

TEST_F(TextSessionTest, ATextTypedInPlaceOverThePictureIsCommittedAndExportedAt96And192Dpi) {
    // The font size doubles with the resolution: 16 at 96 dpi and 32 at 192.
    for (auto [dpi, size] : {std::pair{96, 16.0}, std::pair{192, 32.0}}) {
        const std::string suffix = std::to_string(dpi) + "dpi.png";
        TextTestView view;
        ASSERT_TRUE(view.Open(RECT{0, 0, 640, 420}));
        WindowTextHost host(&view);
        CairoEditor::Testing::RecordingTelemetry telemetry;
        // The editor is given plain pointers to the host and the telemetry, so both have to live
        // as long as it does.
        view.editor = std::make_shared<CairoEditor::VectorEditor>(600, 380, &host, &telemetry);
        auto& editor = *view.editor;
        editor.LoadPng(StripedPicture(600, 380));
        editor.GetViewport().SetClientSize(640, 420);
        editor.SetDpi(dpi);
        editor.SetDefaultOption(CairoEditor::OptionKey::FontSize, size);
        editor.SetDefaultOption(CairoEditor::OptionKey::Color, CairoEditor::Color(0.8, 0, 0, 1));
        ::RedrawWindow(view.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        editor.SetTool("text");
        // Mouse events take window coordinates, so the canvas point goes through the viewport. The
        // same 60, 80 is where the exported pixels are searched later.
        const CairoEditor::Point at = editor.GetViewport().CanvasToWindow(CairoEditor::Point(60, 80));
        editor.OnMouseEvent(CairoEditor::MouseEvent(CairoEditor::MouseButton::Left, CairoEditor::MouseEventType::Press, at, 0));
        editor.OnMouseEvent(CairoEditor::MouseEvent(CairoEditor::MouseButton::Left, CairoEditor::MouseEventType::Release, at, 0));
        view.Pump();
        ASSERT_NE(view.editWindow, nullptr) << dpi;
        // The tab is sent as a character like the letters, and has to end up in the text instead
        // of moving the focus.
        for (wchar_t c : std::wstring(L"Hello\tthere")) backend_->TapKey(0, std::wstring(1, c));
        backend_->TypeText(L" \u00e9t\u00e9");
        view.Pump();
        ::RedrawWindow(view.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        view.Pump();
        // There may be no presented picture, and then none is kept. A returned surface belongs to
        // the caller and is released after saving.
        if (cairo_surface_t* shown = backend_->PresentedPixels(NativeOf(view.m_hWnd))) {
            Keep(shown, "in_place_" + suffix);
            cairo_surface_destroy(shown);
        }

        // A press elsewhere commits; the control closes and the text stays.
        const CairoEditor::Point away = editor.GetViewport().CanvasToWindow(CairoEditor::Point(500, 300));
        editor.OnMouseEvent(CairoEditor::MouseEvent(CairoEditor::MouseButton::Left, CairoEditor::MouseEventType::Press, away, 0));
        editor.OnMouseEvent(CairoEditor::MouseEvent(CairoEditor::MouseButton::Left, CairoEditor::MouseEventType::Release, away, 0));
        view.Pump();
        EXPECT_EQ(view.editWindow, nullptr) << dpi;
        std::vector<std::string> texts;
        editor.CollectTexts(texts);
        // One text with the tab kept, and each accented letter as two UTF-8 bytes.
        EXPECT_EQ(texts, (std::vector<std::string>{"Hello\tthere \xc3\xa9t\xc3\xa9"})) << dpi;

        std::vector<unsigned char> png;
        ASSERT_TRUE(editor.EncodePng(png, "test", "", nullptr));
        CairoEditor::Surface exported;
        ASSERT_TRUE(exported.ReadPng(png).IsSuccess());
        Keep(exported.GetCairoSurface(), "export_" + suffix);
        // Dark red glyph pixels where the text lies.
        cairo_surface_flush(exported.GetCairoSurface());
        const unsigned char* data = cairo_image_surface_get_data(exported.GetCairoSurface());
        // Rows are found by the stride and not by width times four, as cairo may pad them.
        const int stride = cairo_image_surface_get_stride(exported.GetCairoSurface());
        int red = 0;
        // The search covers two font sizes below the starting point: rows 80 to 111 at 96 dpi and
        // 80 to 143 at 192.
        for (int y = 80; y < 80 + static_cast<int>(size) * 2; ++y)
            for (int x = 60; x < 400; ++x) {
                const std::uint32_t p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
                // Red is in bits 16 to 23 and green in bits 8 to 15. Text of red 0.8 gives about
                // 204 and no green, while paler edge pixels mixed with the stripes may fall
                // outside the limits.
                if (((p >> 16) & 0xFF) > 120 && ((p >> 8) & 0xFF) < 60) ++red;
            }
        // A low bound, so the check does not depend on the exact shape of the letters.
        EXPECT_GT(red, 30) << dpi;
        // The view is declared before the host and the telemetry and so is destroyed after them.
        // Left to the view, the editor would outlive both while still holding their pointers.
        view.editor.reset();
        view.DestroyWindow();
        Pump();
    }
}

}  // namespace
