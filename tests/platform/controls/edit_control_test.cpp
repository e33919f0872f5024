/*
 * Checks the edit control's text, selection, keys, undo, clipboard, mouse, margins, caret,
 * scrolling and painting on the virtual desktop. MakeEdit gives a test a focused control with an
 * empty record, Key and Type send input and pump it, and Text, Selection and Notifications read
 * what came of it. Positions are character indexes in which a line break counts as two, CR and LF.
 * Time is the virtual clock's, so a blink or a pause between clicks is made by advancing it.
 */
#include "support/headless_fixture.h"

#include "platform/controls/edit_control.h"
#include "platform/win/caret.h"
#include "platform/win/clipboard.h"
#include "platform/win/font.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/global_memory.h"
#include "platform/win/input.h"
#include "platform/win/gdi_brush_pen.h"
#include "platform/win/paint.h"
#include "platform/win/system_colors.h"
#include "platform/win/text.h"
#include "platform/win/text_draw.h"
#include "platform/wtl/dialog_manager.h"

#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using headless::HeadlessTest;

namespace {

// ES_WANTRETURN is part of the usual multi-line style; the test of dialog keys takes it out again
// to see the difference.
constexpr DWORD kMultiline = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN;
constexpr DWORD kSingleLine = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
// Notifications uses this id to pick the edit's WM_COMMAND messages out of the parent's record.
constexpr int kEditId = 77;

class EditControlTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        parent_ = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{100, 100, 600, 400});
        LOGFONTW font;
        // A negative height asks for the height of the characters, without the font's internal
        // leading.
        font.lfHeight = -16;
        std::wcscpy(font.lfFaceName, L"Arial");
        font_ = CreateFontIndirectW(&font);
        Pump();
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        // WM_SETFONT does not hand the font over, so the fixture deletes it, and only after the
        // base class has cleaned up.
        DeleteObject(font_);
    }

    HWND MakeEdit(DWORD style, const wchar_t* text = L"", RECT r = RECT{10, 10, 310, 110}) {
        HWND edit = CreateWindowExW(0, L"EDIT", text, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                    parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        SetFocus(edit);
        Pump();
        // Creating the control and giving it the focus can notify the parent. Without this, those
        // codes would stand before the ones a test expects.
        ClearRecord();
        return edit;
    }
    static std::wstring Text(HWND edit) {
        // One more than the length makes room for the zero that GetWindowTextW writes; the resize
        // then cuts the string to the characters copied.
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
        return text;
    }
    static std::pair<DWORD, DWORD> Selection(HWND edit) {
        DWORD start = 0, end = 0;
        // The ends are fetched through pointers because the return value has only 16 bits for
        // each.
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    void Key(UINT key, bool control = false, bool shift = false) {
        // The modifiers go down before the key and come up after it in reverse order, so they are
        // held for the whole tap.
        if (control) backend_->PressKey(VK_CONTROL);
        if (shift) backend_->PressKey(VK_SHIFT);
        backend_->TapKey(key);
        if (shift) backend_->ReleaseKey(VK_SHIFT);
        if (control) backend_->ReleaseKey(VK_CONTROL);
        Pump();
    }
    void Type(const std::wstring& text) {
        // Each character is a key tap of its own with key code 0 and only a text, so the control
        // sees as many edits as there are characters.
        for (wchar_t c : text) backend_->TapKey(0, std::wstring(1, c));
        Pump();
    }
    // The notification codes the parent received from the control.
    std::vector<WORD> Notifications() const {
        std::vector<WORD> codes;
        for (const auto& m : Recorded(parent_, WM_COMMAND))
            if (LOWORD(m.wParam) == kEditId) codes.push_back(HIWORD(m.wParam));
        return codes;
    }
    static void PutClipboardText(const std::wstring& text) {
        std::vector<std::uint8_t> bytes = platform::WideToUtf16LeBytes(text);
        // CF_UNICODETEXT ends with a zero character, which is two zero bytes in UTF-16.
        bytes.insert(bytes.end(), {0, 0});
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        // From here on the block belongs to the clipboard, so it is not freed. The clipboard has
        // to be opened and emptied first.
        SetClipboardData(CF_UNICODETEXT, block);
        CloseClipboard();
    }
    static std::wstring ClipboardText() {
        // The marker makes a failed open show up in the comparison and not pass for an empty
        // clipboard.
        if (!OpenClipboard(nullptr)) return L"<closed>";
        std::wstring text;
        if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
            std::vector<std::uint8_t> bytes;
            EXPECT_TRUE(platform::CopyGlobalBlock(static_cast<HGLOBAL>(block), bytes));
            // Takes off the terminating zero, which is expected in the last two bytes of the
            // block.
            if (bytes.size() >= 2) bytes.resize(bytes.size() - 2);
            text = platform::Utf16LeBytesToWide(bytes);
        }
        CloseClipboard();
        return text;
    }

    HWND parent_ = nullptr;
    HFONT font_ = nullptr;
};

TEST_F(EditControlTest, TextAndSelectionMessages) {
    HWND edit = MakeEdit(kMultiline, L"hello world");
    EXPECT_EQ(Text(edit), L"hello world");
    EXPECT_EQ(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0), 11);
    wchar_t small[6];
    // A buffer of six holds five characters and the zero, so the text is cut to "hello" and the
    // result is 5.
    EXPECT_EQ(SendMessageW(edit, WM_GETTEXT, 6, reinterpret_cast<LPARAM>(small)), 5);
    EXPECT_STREQ(small, L"hello");

    // In order: each case starts from the selection the one before left.
    struct Case {
        int start, end;
        std::pair<DWORD, DWORD> expected;
    };
    const std::vector<Case> cases = {
        {0, -1, {0, 11}},   // all
        {6, 2, {2, 6}},     // reversed: reported in order
        {3, 500, {3, 11}},  // clamped to the text
        {-1, 0, {11, 11}},  // -1 drops the selection and keeps the caret where the last end put it
    };
    for (const auto& c : cases) {
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
        EXPECT_EQ(Selection(edit), c.expected) << c.start << ".." << c.end;
    }
    // Without pointers both ends come back packed in one value, the start in the low word.
    EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELRESULT(11, 11));
}

TEST_F(EditControlTest, TypingNotifiesUpdateThenChangeAndHonoursTheLimit) {
    HWND edit = MakeEdit(kMultiline);
    SendMessageW(edit, EM_LIMITTEXT, 5, 0);
    Type(L"ab");
    EXPECT_EQ(Text(edit), L"ab");
    // One pair for each typed character: EN_UPDATE comes before the changed text is shown,
    // EN_CHANGE after it.
    EXPECT_EQ(Notifications(), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
    ClearRecord();
    Type(L"cdefg");
    EXPECT_EQ(Text(edit), L"abcde");
    // With "ab" in place and a limit of 5, c, d and e still fit while f and g are refused. That
    // makes three EN_CHANGE and two EN_MAXTEXT.
    const auto codes = Notifications();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 2);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 3);
    // WM_SETTEXT is not held to the limit; a multi-line control reports no EN_CHANGE for it.
    ClearRecord();
    SetWindowTextW(edit, L"a longer text");
    EXPECT_EQ(Text(edit), L"a longer text");
    EXPECT_EQ(Notifications(), (std::vector<WORD>{EN_UPDATE}));
    // A single-line one does.
    HWND single = MakeEdit(kSingleLine, L"", RECT{10, 150, 300, 180});
    ClearRecord();
    SetWindowTextW(single, L"x");
    EXPECT_EQ(Notifications(), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
}

TEST_F(EditControlTest, InputMethodTextIsTyped) {
    HWND edit = MakeEdit(kMultiline);
    backend_->TypeText(L"\u00e9t\u00e9 \u65e5\u672c");
    Pump();
    EXPECT_EQ(Text(edit), L"\u00e9t\u00e9 \u65e5\u672c");
    // Three letters, a space and two ideographs make six characters, with the caret behind the
    // last.
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{6, 6}));
}

TEST_F(EditControlTest, KeysMoveTheCaretAndShiftExtendsTheSelection) {
    HWND edit = MakeEdit(kMultiline, L"one two\r\nthree");
    struct Case {
        const char* name;
        std::pair<int, int> start;
        UINT key;
        bool control, shift;
        std::pair<DWORD, DWORD> expected;
    };
    // In this text CR is at 7, LF at 8, the second line starts at 9 and the end is 14. A step over
    // the break goes from 7 to 9 or back and does not stop between CR and LF. Up on the first line
    // goes to its start, here from 2 to 0.
    const std::vector<Case> cases = {
        {"right", {0, 0}, VK_RIGHT, false, false, {1, 1}},
        {"shift+right", {0, 0}, VK_RIGHT, false, true, {0, 1}},
        {"right over CR LF", {7, 7}, VK_RIGHT, false, false, {9, 9}},
        {"left over CR LF", {9, 9}, VK_LEFT, false, false, {7, 7}},
        {"left drops a selection", {2, 5}, VK_LEFT, false, false, {2, 2}},
        {"ctrl+right", {0, 0}, VK_RIGHT, true, false, {4, 4}},
        {"ctrl+left", {6, 6}, VK_LEFT, true, false, {4, 4}},
        {"end", {1, 1}, VK_END, false, false, {7, 7}},
        {"shift+home", {5, 5}, VK_HOME, false, true, {0, 5}},
        {"ctrl+end", {0, 0}, VK_END, true, false, {14, 14}},
        {"down", {0, 0}, VK_DOWN, false, false, {9, 9}},
        {"up", {9, 9}, VK_UP, false, false, {0, 0}},
        {"up at the top", {2, 2}, VK_UP, false, false, {0, 0}},
        {"shift+down", {0, 0}, VK_DOWN, false, true, {0, 9}},
    };
    for (const auto& c : cases) {
        // Every case sets its own start, so unlike the selection cases above they do not depend on
        // their order.
        SendMessageW(edit, EM_SETSEL, c.start.first, c.start.second);
        Key(c.key, c.control, c.shift);
        EXPECT_EQ(Selection(edit), c.expected) << c.name;
    }
}

TEST_F(EditControlTest, DeletingTakesLineBreaksWhole) {
    HWND edit = MakeEdit(kMultiline, L"ab\r\ncd");
    // CR and LF are at 2 and 3, so position 4 is right behind the break and one Backspace must
    // take both. Delete at position 2 does the same from the other side.
    SendMessageW(edit, EM_SETSEL, 4, 4);
    Key(VK_BACK);
    EXPECT_EQ(Text(edit), L"abcd");
    // The caret is at 2 after the Backspace, so Enter puts the break back where it was.
    Key(VK_RETURN);
    EXPECT_EQ(Text(edit), L"ab\r\ncd");
    SendMessageW(edit, EM_SETSEL, 2, 2);
    Key(VK_DELETE);
    EXPECT_EQ(Text(edit), L"abcd");
    // A single-line control types no line break.
    HWND single = MakeEdit(kSingleLine, L"x", RECT{10, 150, 300, 180});
    Key(VK_RETURN);
    EXPECT_EQ(Text(single), L"x");
}

TEST_F(EditControlTest, UndoTakesBackTheLastEditAndASecondUndoRedoesIt) {
    HWND edit = MakeEdit(kMultiline, L"start ");
    // The text given at creation does not count as an edit that can be undone.
    EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0));
    SendMessageW(edit, EM_SETSEL, 6, 6);
    Type(L"abc");
    EXPECT_TRUE(SendMessageW(edit, EM_CANUNDO, 0, 0));
    Key('Z', true);  // Ctrl+Z: the whole run of typing
    EXPECT_EQ(Text(edit), L"start ");
    // There is a single undo step, and undoing turns it round, so the second undo brings "abc"
    // back.
    EXPECT_EQ(SendMessageW(edit, EM_UNDO, 0, 0), TRUE);
    EXPECT_EQ(Text(edit), L"start abc");
    // Moving the caret ends the run: the next typing is its own step.
    Key(VK_LEFT);
    Type(L"X");
    SendMessageW(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(edit), L"start abc");
    // WM_SETTEXT forgets the step.
    SetWindowTextW(edit, L"new");
    EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0));
    EXPECT_EQ(SendMessageW(edit, EM_UNDO, 0, 0), FALSE);
}

TEST_F(EditControlTest, ClipboardCommandsAndTheirKeys) {
    HWND edit = MakeEdit(kMultiline, L"alpha beta");
    SendMessageW(edit, EM_SETSEL, 0, 5);
    SendMessageW(edit, WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(), L"alpha");
    // "beta" lies at 6 to 10, so the cut leaves the space behind "alpha".
    SendMessageW(edit, EM_SETSEL, 6, 10);
    Key('X', true);
    EXPECT_EQ(ClipboardText(), L"beta");
    EXPECT_EQ(Text(edit), L"alpha ");
    SendMessageW(edit, EM_SETSEL, 0, 0);
    Key('V', true);
    EXPECT_EQ(Text(edit), L"betaalpha ");
    Key('A', true);
    // "betaalpha " has ten characters, the space at the end included.
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 10}));
    SendMessageW(edit, WM_CLEAR, 0, 0);
    EXPECT_EQ(Text(edit), L"");
    EXPECT_EQ(ClipboardText(), L"beta");  // clear leaves the clipboard alone

    // A single-line control pastes the first line only; a multi-line one all of it.
    PutClipboardText(L"first\r\nsecond");
    HWND single = MakeEdit(kSingleLine, L"", RECT{10, 150, 300, 180});
    SendMessageW(single, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(single), L"first");
    // The new single-line control has the focus now, but WM_PASTE acts on the control it is sent
    // to. This one was emptied above, so it holds just the pasted text.
    SendMessageW(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(edit), L"first\r\nsecond");
    // Copying nothing leaves the clipboard as it was.
    SendMessageW(edit, EM_SETSEL, 3, 3);
    SendMessageW(edit, WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(), L"first\r\nsecond");
}

TEST_F(EditControlTest, ReadOnlyControlsCopyButDoNotChange) {
    HWND edit = MakeEdit(kMultiline | ES_READONLY, L"fixed");
    SendMessageW(edit, EM_SETSEL, 0, -1);
    // All the text is selected, so typing, a cut or a Delete that got through would visibly
    // replace or remove it.
    Type(L"x");
    SendMessageW(edit, WM_CUT, 0, 0);
    Key(VK_DELETE);
    EXPECT_EQ(Text(edit), L"fixed");
    SendMessageW(edit, WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(), L"fixed");
}

TEST_F(EditControlTest, MouseClicksDragsAndDoubleClicksSelect) {
    HWND edit = MakeEdit(kMultiline, L"word another");
    // The points to click come from the control itself, x in the low word and y in the high, so
    // the test does not depend on the widths of the font's letters.
    const LRESULT atFive = SendMessageW(edit, EM_POSFROMCHAR, 5, 0);
    const LRESULT atNine = SendMessageW(edit, EM_POSFROMCHAR, 9, 0);
    const POINT origin{110, 110};  // the control's client origin on the screen
    // Five pixels down is inside the first line, away from its upper edge.
    const int y = GET_Y_LPARAM(atFive) + 5;
    // A click sets the caret at the character boundary nearest to it, here exactly the one before
    // "another".
    backend_->Click(POINT{origin.x + GET_X_LPARAM(atFive), origin.y + y});
    Pump();
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{5, 5}));
    // The character index is in the low word of the answer; the line number is in the high word
    // and is left out.
    EXPECT_EQ(LOWORD(SendMessageW(edit, EM_CHARFROMPOS, 0, MAKELPARAM(GET_X_LPARAM(atNine), y))), 9);

    // One pixel in is still in the left half of the "w", so the drag starts from position 0.
    backend_->MovePointer(POINT{origin.x + 1, origin.y + y});
    backend_->PressButton(platform::MouseButton::Left);
    // The selection follows the pointer while the button is down, so the release only has to end
    // it at 9.
    backend_->MovePointer(POINT{origin.x + GET_X_LPARAM(atNine), origin.y + y});
    backend_->ReleaseButton(platform::MouseButton::Left);
    Pump();
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 9}));

    // Moves the time beyond the double-click interval, so the next click does not pair with the
    // press before it and the two that follow form the double click.
    clock_.clock.Advance(5000);
    backend_->Click(POINT{origin.x + GET_X_LPARAM(atNine), origin.y + y});
    backend_->Click(POINT{origin.x + GET_X_LPARAM(atNine), origin.y + y});
    Pump();
    // Position 9 is inside "another", which runs from 5 to 12. Both ends move out to the word's
    // edges, and as it ends the text there is no space to take along.
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{5, 12}));
    SendMessageW(edit, EM_SETSEL, 0, 0);
    clock_.clock.Advance(5000);
    backend_->Click(POINT{origin.x + 2, origin.y + y});
    backend_->Click(POINT{origin.x + 2, origin.y + y});
    Pump();
    // A word takes the space after it.
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 5}));
}

TEST_F(EditControlTest, MarginsAndTabStopsPlaceTheText) {
    HWND edit = MakeEdit(kMultiline, L"\tx");
    EXPECT_EQ(SendMessageW(edit, EM_GETMARGINS, 0, 0), 0);
    SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(9, 4));
    EXPECT_EQ(SendMessageW(edit, EM_GETMARGINS, 0, 0), MAKELRESULT(9, 4));
    // Only the right margin is named in wParam, so the 0 for the left one is ignored and 9 stays.
    SendMessageW(edit, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, 7));
    EXPECT_EQ(SendMessageW(edit, EM_GETMARGINS, 0, 0), MAKELRESULT(9, 7));
    EXPECT_EQ(GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 0, 0)), 9);

    TEXTMETRICW metrics;
    // A memory DC with the same font gives the measures the control should be using.
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font_);
    GetTextMetricsW(dc, &metrics);
    // The default stop is the one text drawing uses.
    RECT drawn{0, 0, 0, 0};
    DrawTextW(dc, L"\t", 1, &drawn, DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX);
    DeleteDC(dc);
    // Character 1 comes right after the tab, so its x less the left margin of 9 is the width of
    // the tab.
    EXPECT_EQ(GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 1, 0)) - 9, drawn.right);
    EXPECT_EQ(drawn.right, 8 * metrics.tmAveCharWidth);
    const int stop = 24;  // dialog units: six average characters
    EXPECT_TRUE(SendMessageW(edit, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)));
    // Four horizontal dialog units make one average character, so 24 / 4 = 6 characters replace
    // the default of 8.
    EXPECT_EQ(GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 1, 0)) - 9, 6 * metrics.tmAveCharWidth);
}

TEST_F(EditControlTest, FocusGivesACaretAtTheSelection) {
    HWND edit = MakeEdit(kMultiline, L"abc");
    SendMessageW(edit, EM_SETSEL, 2, 2);
    POINT caret{};
    ASSERT_TRUE(GetCaretPos(&caret));
    // The caret must stand where the control itself places character 2, so both coordinates are
    // compared with its own answer.
    const LRESULT at = SendMessageW(edit, EM_POSFROMCHAR, 2, 0);
    EXPECT_EQ(caret.x, GET_X_LPARAM(at));
    EXPECT_EQ(caret.y, GET_Y_LPARAM(at));
    EXPECT_TRUE(platform::CaretShapeOf(edit).has_value());
    SetFocus(parent_);
    Pump();
    // The control gives up its caret with the focus, so there is no position left to report.
    EXPECT_FALSE(GetCaretPos(&caret));
    // MakeEdit cleared what came before, so the loss of focus is the only thing the parent may
    // have heard. Neither setting the selection nor showing a caret is a notification.
    EXPECT_EQ(Notifications(), (std::vector<WORD>{EN_KILLFOCUS}));
}

TEST_F(EditControlTest, AParentThatDestroysTheControlInANotificationIsSafe) {
    HWND edit = MakeEdit(kMultiline);
    Handle([&](HWND window, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // EN_UPDATE is the first of the two codes for an edit, so the control is destroyed in the
        // middle of its typing code. That code has to notice on return and must not go on to
        // EN_CHANGE.
        if (window == parent_ && message == WM_COMMAND && HIWORD(wParam) == EN_UPDATE) DestroyWindow(edit);
        return std::nullopt;
    });
    Type(L"a");
    EXPECT_FALSE(IsWindow(edit));
    // Nothing after the notification that destroyed it but the loss of focus.
    EXPECT_EQ(Notifications(), (std::vector<WORD>{EN_UPDATE, EN_KILLFOCUS}));
}

}  // namespace

namespace {

// A pixel where smoothing has blended two colours may fit none of the three counts, so the test
// asks for minimums and not for exact numbers.
struct Rendering {
    int background = 0;  // pixels of the parent's brush
    int text = 0;        // pixels in the parent's text colour (more blue than anything)
    int highlight = 0;   // pixels of the selection's highlight
};

class EditControlPaintTest : public EditControlTest {
protected:
    // Paints a two-line control with a selection on the parent's colours,
    // keeps the picture and counts what it shows.
    Rendering Render(int fontHeight, const char* name) {
        LOGFONTW logFont;
        logFont.lfHeight = -fontHeight;
        std::wcscpy(logFont.lfFaceName, L"Arial");
        HFONT font = CreateFontIndirectW(&logFont);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        Handle([&](HWND window, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            if (window != parent_ || message != WM_CTLCOLOREDIT) return std::nullopt;
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 255));
            // With an opaque background the text would fill its cells with the DC's background
            // colour and hide the parent's brush.
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<LRESULT>(red);
        });
        // A height of 16 gives 1 and 32 gives 2, so the control and its margins grow with the
        // font.
        const int scale = fontHeight / 16;
        HWND edit = MakeEdit(kMultiline, L"Edit me\r\n\tand tab", RECT{10, 10, 10 + 200 * scale, 10 + 60 * scale});
        // Has to follow MakeEdit, which gives every control the fixture's 16-pixel font.
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(4 * scale, 4 * scale));
        // Selects "Edit" and leaves the rest unselected, so that the highlight and the parent's
        // text colour both appear in one picture.
        SendMessageW(edit, EM_SETSEL, 0, 4);
        UpdateWindow(parent_);
        Pump();
        cairo_surface_t* pixels = backend_->PresentedPixels(NativeOf(parent_));
        // Stays at zero when there is no picture, and the minimums in the test then fail.
        Rendering seen;
        if (pixels) {
            const auto folder = std::filesystem::path(PICTRIX_TEST_OUTPUT_DIR) / "edit_control";
            std::filesystem::create_directories(folder);
            cairo_surface_write_to_png(pixels, (folder / name).c_str());
            // Counts inside the control's rectangle only, so the parent around it adds nothing.
            seen = Count(pixels, RECT{10, 10, 10 + 200 * scale, 10 + 60 * scale});
            cairo_surface_destroy(pixels);
        }
        // The control goes first, while the brush and font it paints with still exist. The handler
        // goes before the brush as well, because it refers to this method's local.
        DestroyWindow(edit);
        Handle(nullptr);
        DeleteObject(red);
        DeleteObject(font);
        return seen;
    }

    static Rendering Count(cairo_surface_t* surface, RECT area) {
        // Completes drawing that cairo may still hold back before the bytes are read directly.
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const std::uint32_t highlight = 0xFF000000u | GetSysColorRgb(COLOR_HIGHLIGHT);
        Rendering seen;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                // Rows are stride bytes apart, which can be more than four times the width.
                const std::uint32_t p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                // The two exact colours are tested first, so a highlight that is itself rather
                // blue is not taken for text. Text is matched by a range because smoothing mixes
                // its blue with the colour behind it.
                if (p == 0xFFFF0000u) ++seen.background;
                else if (p == highlight) ++seen.highlight;
                else if (b > 128 && b > r && g < 64) ++seen.text;
            }
        }
        return seen;
    }

    static std::uint32_t GetSysColorRgb(int index) {
        const COLORREF c = GetSysColor(index);
        // A COLORREF has red in the lowest byte, the surface has blue there, so the two change
        // places: 0x00D77800 becomes 0x000078D7.
        return (static_cast<std::uint32_t>(c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
};

TEST_F(EditControlPaintTest, PaintsOnTheParentsBrushInTheParentsTextColourAt96And192Dpi) {
    for (auto [height, name] : {std::pair{16, "edit_control_96dpi.png"}, std::pair{32, "edit_control_192dpi.png"}}) {
        const Rendering seen = Render(height, name);
        // The smaller control covers 200 by 60, or 12000 pixels, and must also show more than 1000
        // of them in the plain brush colour. One set of minimums serves both sizes.
        EXPECT_GT(seen.background, 1000) << name;
        EXPECT_GT(seen.text, 20) << name;
        EXPECT_GT(seen.highlight, 20) << name;
    }
}

}  // namespace

namespace {

TEST_F(EditControlTest, ANarrowControlScrollsToItsCaretAndShowsEverythingOnceItGrows) {
    HWND edit = MakeEdit(kMultiline, L"", RECT{10, 10, 40, 40});
    Type(L"a rather long line of text");
    // The control is 30 pixels wide, too narrow for the 26 characters, so the start of the line
    // has moved out to the left and has a negative x.
    EXPECT_LT(GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 0, 0)), 0);
    const LRESULT end = SendMessageW(edit, EM_POSFROMCHAR, 26, 0);
    // Position 26 is the end of the text, where typing left the caret, and it has to stay within
    // the 30 pixels.
    EXPECT_LE(GET_X_LPARAM(end), 30);
    // Nothing is typed after this. The control has to give up its scrolling by itself once the
    // whole line fits, or the start would stay hidden beside empty space.
    SetWindowPos(edit, nullptr, 0, 0, 400, 30, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_EQ(GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 0, 0)), 0);
}

TEST_F(EditControlTest, AShortControlScrollsLinesToItsCaret) {
    HWND edit = MakeEdit(kMultiline, L"", RECT{10, 10, 300, 50});
    // Four carriage returns make five lines, more than a control 40 pixels high can show with this
    // font.
    Type(L"one\rtwo\rthree\rfour\rfive");
    RECT client{};
    GetClientRect(edit, &client);
    // The text length as an index asks for the place behind the last character, which is where the
    // caret is.
    const int lastY = GET_Y_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0), 0));
    EXPECT_GE(lastY, 0);
    EXPECT_LT(lastY, client.bottom);
    // The first line has moved above the top edge to make room for the last one.
    EXPECT_LT(GET_Y_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 0, 0)), 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 5);
    // Ctrl+Home takes the caret to the first line, and the view has to follow it back up.
    Key(VK_HOME, true);
    EXPECT_EQ(GET_Y_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 0, 0)), 0);
}

}  // namespace

namespace {

TEST_F(EditControlTest, InADialogOnlyTheKeysAMultiLineControlNeedsAreItsOwn) {
    // The codes each case shares whatever the key. DLGC_WANTMESSAGE is added when the control
    // claims the one key it is asked about.
    constexpr LRESULT kBase = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    struct Case {
        const char* name;
        DWORD style;
        UINT key;
        bool control;
        LRESULT expected;
    };
    // Enter belongs to the control only with ES_WANTRETURN, and Tab only together with Ctrl.
    // Otherwise both stay with the dialog, as Escape does, so the user can still leave a
    // multi-line control.
    const std::vector<Case> cases = {
        {"single line, Enter", kSingleLine, VK_RETURN, false, kBase},
        {"multi-line, Enter, wants returns", kMultiline, VK_RETURN, false, kBase | DLGC_WANTMESSAGE},
        {"multi-line, Enter", kMultiline & ~ES_WANTRETURN, VK_RETURN, false, kBase},
        {"multi-line, Tab", kMultiline, VK_TAB, false, kBase},
        {"multi-line, Ctrl+Tab", kMultiline, VK_TAB, true, kBase | DLGC_WANTMESSAGE},
        {"multi-line, Escape", kMultiline, VK_ESCAPE, false, kBase},
        {"multi-line, a letter", kMultiline, 'A', false, kBase | DLGC_WANTMESSAGE},
    };
    for (const auto& c : cases) {
        HWND edit = MakeEdit(c.style);
        if (c.control) backend_->PressKey(VK_CONTROL);
        // Lets the control key take effect before the control is asked, since the Ctrl+Tab case
        // depends on it being down.
        Pump();
        // Built by hand and passed in lParam, as a dialog does when it asks about one key. It is
        // never dispatched, so nothing is typed or moved.
        MSG message{};
        message.hwnd = edit;
        message.message = WM_KEYDOWN;
        message.wParam = c.key;
        EXPECT_EQ(SendMessageW(edit, WM_GETDLGCODE, c.key, reinterpret_cast<LPARAM>(&message)), c.expected) << c.name;
        // Left down, the key would turn the cases after this one into Ctrl combinations.
        if (c.control) backend_->ReleaseKey(VK_CONTROL);
        Pump();
        DestroyWindow(edit);
    }
}

}  // namespace

namespace {

TEST_F(EditControlTest, TheCaretBlinksAndShowsAtOnceWhenItMoves) {
    HWND edit = MakeEdit(kMultiline, L"abc");
    ASSERT_TRUE(platform::CaretShapeOf(edit).has_value());
    // CaretShapeOf has no value while the caret is blinked off, so one interval hides the caret
    // and the next one brings it back.
    clock_.clock.Advance(GetCaretBlinkTime());
    Pump();
    EXPECT_FALSE(platform::CaretShapeOf(edit).has_value());
    clock_.clock.Advance(GetCaretBlinkTime());
    Pump();
    EXPECT_TRUE(platform::CaretShapeOf(edit).has_value());
    clock_.clock.Advance(GetCaretBlinkTime());
    Pump();
    ASSERT_FALSE(platform::CaretShapeOf(edit).has_value());
    // Pressed in the hidden half of a blink and without advancing the clock, so only the move
    // itself can have made the caret visible.
    Key(VK_LEFT);
    EXPECT_TRUE(platform::CaretShapeOf(edit).has_value());
    // Without the focus there is no caret and nothing blinks.
    SetFocus(parent_);
    clock_.clock.Advance(10 * GetCaretBlinkTime());
    Pump();
    EXPECT_FALSE(platform::CaretShapeOf(edit).has_value());
}

}  // namespace

namespace {

TEST_F(EditControlTest, AControlWithoutTheFocusLeavesTheCaretOfTheOneWithIt) {
    HWND focused = MakeEdit(kMultiline, L"abc");
    SendMessageW(focused, EM_SETSEL, 1, 1);
    POINT before{};
    ASSERT_TRUE(GetCaretPos(&before));
    // Made directly because MakeEdit would give it the focus.
    HWND other = CreateWindowExW(0, L"EDIT", L"", kMultiline, 10, 150, 200, 40, parent_, nullptr, nullptr, nullptr);
    SetFocus(focused);
    // The new text and the selection both change where this control's own insertion point is. The
    // thread has a single caret, so a control that placed it without having the focus would pull
    // it away from the other one.
    SetWindowTextW(other, L"a much longer text");
    SendMessageW(other, EM_SETSEL, 10, 10);
    POINT after{};
    ASSERT_TRUE(GetCaretPos(&after));
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_TRUE(platform::CaretShapeOf(focused).has_value());
}

}  // namespace
