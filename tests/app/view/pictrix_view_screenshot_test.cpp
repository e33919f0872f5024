#include "view_test_support.h"

#include "platform/win/input.h"
#include "platform/win/window.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace view_testing {
namespace {

// One of every stroked kind drawn with the pointer and kept as a picture in
// the build folder, to be looked at.
TEST_F(ViewTest, AnAnnotatedPictureIsShownAndKept) {
    OpenPicture(360, 260);
    Show();
    struct Stroke {
        const wchar_t* tool;
        double x0, y0, x1, y1;
    };
    const Stroke strokes[] = {
        {L"arrow", 20, 90, 100, 20},     {L"rectangle", 130, 20, 230, 90}, {L"circle", 260, 20, 340, 90},
        {L"star", 20, 120, 100, 200},    {L"pen", 130, 130, 230, 190},     {L"hide", 250, 120, 340, 200},
        {L"line", 20, 235, 340, 250},
    };
    for (const Stroke& stroke : strokes) {
        // As the tool strip does: editing ends before another tool is picked.
        frame.FinishEditing(nullptr);
        ASSERT_TRUE(frame.SelectToolByName(stroke.tool));
        const CairoEditor::Point from = CanvasToClient(stroke.x0, stroke.y0);
        const CairoEditor::Point to = CanvasToClient(stroke.x1, stroke.y1);
        DragInView(static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(to.x), static_cast<int>(to.y));
    }
    // A text typed in place with the view's own text objects.
    frame.FinishEditing(nullptr);
    ASSERT_TRUE(frame.SelectToolByName(L"text"));
    const CairoEditor::Point at = CanvasToClient(150, 215);
    SendMouse(WM_LBUTTONDOWN, static_cast<int>(at.x), static_cast<int>(at.y), MK_LBUTTON);
    SendMouse(WM_LBUTTONUP, static_cast<int>(at.x), static_cast<int>(at.y));
    Pump();
    HWND control = view->GetEditControlWindow();
    ASSERT_TRUE(control);
    ::SetFocus(control);
    backend_->TypeText(L"Hello, view");
    Pump();
    frame.FinishEditing(nullptr);
    Pump();
    EXPECT_EQ(view->GetEditControlWindow(), nullptr);
    EXPECT_EQ(editor->GetScene().GetCount(), 8u);
    std::vector<std::string> texts;
    editor->CollectTexts(texts);
    EXPECT_EQ(texts, std::vector<std::string>{"Hello, view"});
    ::InvalidateRect(viewWindow, nullptr, TRUE);
    Pump();
    const std::string path = SaveScreenshot("view_annotations");
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace view_testing
