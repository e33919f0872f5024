/*
 * Types a text into the view with mouse clicks and typed input and checks that it becomes one
 * committed text of the editor. Mouse messages go straight to the view, while queued input is
 * offered to the registered filters before it is dispatched. The fixture therefore hands the view
 * its filter list before opening a picture, and the test expects one filter during editing and
 * none after the commit.
 */
#include "view_test_support.h"

#include "editor/option_keys.h"
#include "platform/win/input.h"
#include "platform/win/window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class Filters : public MainMessageFilter {
public:
    void AddMessageFilter(WTL::CMessageFilter* filter) override { list.push_back(filter); }
    void RemoveMessageFilter(WTL::CMessageFilter* filter) override {
        const auto found = std::find(list.begin(), list.end(), filter);
        if (found != list.end()) list.erase(found);
    }
    std::vector<WTL::CMessageFilter*> list;
};

// The view with its own text objects, and the frame's message filters.
class TextInTheViewTest : public view_testing::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // The view gets only an address. TearDown destroys the view before the fixture's members
        // go, so the list outlives it.
        view->SetMessageFilterHost(&filters);
        OpenPicture(360, 260);
        Show();
    }
    // The main loop: the filters, then dispatch.
    void PumpWithFilters() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A filter may add or remove entries while it handles a message, which would
            // invalidate iterators into the live list, so the loop walks a copy.
            const std::vector<WTL::CMessageFilter*> offered = filters.list;
            if (std::any_of(offered.begin(), offered.end(), [&](auto* f) { return f->PreTranslateMessage(&message); }))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        editor->CollectTexts(texts);
        return texts;
    }
    Filters filters;
    // Types a text in place at one density and commits it by a click elsewhere.
    void TypeAndCommit(int dpi, double size) {
        editor->SetDpi(dpi);
        editor->SetDefaultOption(CairoEditor::OptionKey::FontSize, size);
        frame.SelectToolByName(L"text");
        const CairoEditor::Point at = CanvasToClient(40, 50);
        SendMouse(WM_LBUTTONDOWN, static_cast<int>(at.x), static_cast<int>(at.y), MK_LBUTTON);
        SendMouse(WM_LBUTTONUP, static_cast<int>(at.x), static_cast<int>(at.y));
        PumpWithFilters();
        HWND control = view->GetEditControlWindow();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(GetFocus(), control);
        EXPECT_EQ(filters.list.size(), 1u);
        for (wchar_t c : std::wstring(L"Note 1")) backend_->TapKey(0, std::wstring(1, c));
        backend_->TypeText(L" \u00fc");
        PumpWithFilters();
        Pump();
        SaveScreenshot("text_in_view_" + std::to_string(dpi) + "dpi");

        const CairoEditor::Point away = CanvasToClient(300, 220);
        SendMouse(WM_LBUTTONDOWN, static_cast<int>(away.x), static_cast<int>(away.y), MK_LBUTTON);
        SendMouse(WM_LBUTTONUP, static_cast<int>(away.x), static_cast<int>(away.y));
        PumpWithFilters();
        // The old handle is tested as well, since a control that was merely hidden would still be
        // a window.
        EXPECT_FALSE(IsWindow(control));
        EXPECT_EQ(view->GetEditControlWindow(), nullptr);
        EXPECT_TRUE(filters.list.empty());
        EXPECT_EQ(Texts(), (std::vector<std::string>{"Note 1 \xc3\xbc"}));
        Pump();
        SaveScreenshot("text_in_view_committed_" + std::to_string(dpi) + "dpi");
    }
};

TEST_F(TextInTheViewTest, ATextIsTypedInPlaceAndCommittedAt96Dpi) { TypeAndCommit(96, 16); }

// Twice the density goes with twice the font size: 16 * 192 / 96 = 32.
TEST_F(TextInTheViewTest, ATextIsTypedInPlaceAndCommittedAt192Dpi) { TypeAndCommit(192, 32); }

}  // namespace
