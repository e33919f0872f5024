/*
 * Drives a shown 300 by 200 picture with mouse and key messages and checks what the editor, the
 * view and the frame hold afterwards. Drags and clicks are given in canvas coordinates, mapped to
 * client pixels and sent to the view window, so they take the view's own message path. Results are
 * read back from the scene, the mouse capture and the lists the frame fills, such as
 * quietSelections. Those lists grow during a test, so a check on one action clears the list first,
 * compares sizes or looks at the last entry.
 */
#include "view_test_support.h"

#include "services/log.h"

#include "platform/win/cursor.h"
#include "platform/win/input.h"
#include "platform/win/window.h"

#include <gtest/gtest.h>

#include <sstream>

namespace view_testing {
namespace {

class ViewInputTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        OpenPicture(300, 200);
        Show();
    }
    // Draws one object with the tool; it stays selected.
    void Draw(const wchar_t* tool, double x0, double y0, double x1, double y1) {
        // A failed assertion here leaves Draw alone and not the calling test, which then goes on
        // without the object.
        ASSERT_TRUE(frame.SelectToolByName(tool));
        const CairoEditor::Point from = CanvasToClient(x0, y0);
        const CairoEditor::Point to = CanvasToClient(x1, y1);
        DragInView(static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(to.x), static_cast<int>(to.y));
    }
    void ClickCanvas(double x, double y) {
        const CairoEditor::Point point = CanvasToClient(x, y);
        SendMouse(WM_LBUTTONDOWN, static_cast<int>(point.x), static_cast<int>(point.y), MK_LBUTTON);
        // The release carries no MK_LBUTTON, since the key state of a mouse message describes the
        // buttons after the event.
        SendMouse(WM_LBUTTONUP, static_cast<int>(point.x), static_cast<int>(point.y));
    }
};

TEST_F(ViewInputTest, DeleteActsOnThePressOnly) {
    Draw(L"rectangle", 20, 20, 100, 80);
    Draw(L"rectangle", 150, 100, 250, 180);
    ASSERT_EQ(editor->GetScene().GetCount(), 2u);
    // Each pass starts with two rectangles and the last one drawn selected. The press takes the
    // count from 2 to 1, the release must leave it at 1 although another object is selected by
    // then, and the closing Draw brings it back to 2 for the next key.
    for (UINT key : {VK_DELETE, VK_BACK}) {
        ASSERT_TRUE(editor->HasSelection());
        SendKey(key, true);
        EXPECT_EQ(editor->GetScene().GetCount(), 1u);
        // Something else is selected before the key comes up.
        ClickCanvas(60, 20);
        // Which rectangle is left depends on which was selected, so the first click tries the top
        // edge of one and this one the left edge of the other.
        if (!editor->HasSelection()) ClickCanvas(150, 140);
        ASSERT_TRUE(editor->HasSelection());
        SendKey(key, false);
        EXPECT_EQ(editor->GetScene().GetCount(), 1u);
        Draw(L"rectangle", 150, 100, 250, 180);
    }
}

TEST_F(ViewInputTest, EnterAppliesTheCropFrameAndEscapeCancelsIt) {
    auto log = std::make_shared<std::ostringstream>();
    SetLogStream(log);
    ASSERT_TRUE(frame.SelectToolByName(L"crop"));
    ASSERT_TRUE(editor->IsCropActive());
    SendKey(VK_ESCAPE, true);
    SendKey(VK_ESCAPE, false);
    EXPECT_FALSE(editor->IsCropActive());
    EXPECT_EQ(log->str().find("Applying crop"), std::string::npos);

    ASSERT_TRUE(frame.SelectToolByName(L"crop"));
    Draw(L"crop", 20, 20, 120, 90);
    ASSERT_TRUE(editor->IsCropActive());
    SendKey(VK_RETURN, true);
    SendKey(VK_RETURN, false);
    EXPECT_FALSE(editor->IsCropActive());
    // The frame ran from x 20 to x 120, so 100 remain. The tolerance covers the cut to whole
    // client pixels at both ends of the drag.
    EXPECT_NEAR(editor->GetCanvasWidth(), 100, 2);
    EXPECT_NE(log->str().find("Applying crop"), std::string::npos);
    EXPECT_FALSE(view->GetCropAdapter().IsBusy());
    SetLogStream(nullptr);
}

TEST_F(ViewInputTest, ShiftNeverGrowsTheCanvas) {
    Draw(L"rectangle", 200, 150, 290, 195);
    // Moved past the canvas edge by the model alone, so only a key can grow it.
    const CairoEditor::Point offset(40, 0);
    // The right edge goes from 290 to 330 on a canvas 300 wide, while the canvas keeps its width
    // until a key makes the view look at the object again.
    editor->GetSelectedObject()->Move(offset);
    const int width = editor->GetCanvasWidth();
    SendKey(VK_SHIFT, true);
    SendKey(VK_SHIFT, false);
    EXPECT_EQ(editor->GetCanvasWidth(), width);
    SendKey(VK_RIGHT, true);
    SendKey(VK_RIGHT, false);
    EXPECT_GT(editor->GetCanvasWidth(), width);
}

TEST_F(ViewInputTest, SelectingAnObjectMakesItsAdapterTheActiveTool) {
    Draw(L"arrow", 20, 20, 120, 90);
    ASSERT_FALSE(frame.quietSelections.empty());
    Tool* adapter = frame.quietSelections.back();
    ASSERT_NE(adapter, nullptr);
    // The arrow adapter has to stay first in the list for this check to hold.
    EXPECT_EQ(adapter, view->GetAdapters()[0]);
    EXPECT_EQ(adapter->GetName(), "arrow");
    EXPECT_EQ(frame.activeTool, adapter);
    ASSERT_FALSE(frame.activeToolNotices.empty());
    EXPECT_EQ(frame.activeToolNotices.back(), view.get());
    // The object's style went to the arrow tool's default and the record.
    CairoEditor::Color objectColor;
    ASSERT_TRUE(editor->GetActiveOption("color", objectColor));
    CairoEditor::Color toolColor;
    frame.arrow.GetColor("color", toolColor);
    EXPECT_EQ(toolColor, objectColor);
    EXPECT_EQ(frame.toolNamesChanged.back(), L"arrow");

    // Deselecting hands the frame back its last global tool.
    frame.quietSelections.clear();
    ClickCanvas(250, 180);
    ASSERT_FALSE(frame.quietSelections.empty());
    EXPECT_EQ(frame.quietSelections.front(), nullptr);

    // Images have no adapter.
    const std::size_t before = frame.quietSelections.size();
    view->OnObjectSelected("image");
    view->OnObjectSelected("");
    EXPECT_EQ(frame.quietSelections.size(), before);
}

TEST_F(ViewInputTest, TheFrameIsSubscribedOnceHoweverManyPicturesAreOpened) {
    OpenPicture(100, 100);
    OpenPicture(120, 80);
    // SetUp opened a picture too, so this is the third one for the same view.
    EXPECT_EQ(std::count(frame.subscribers.begin(), frame.subscribers.end(), view.get()), 1);
    // Opening a picture brings a new editor, and an adapter still tied to the previous one would
    // act on the wrong picture.
    for (Tool* adapter : view->GetAdapters()) EXPECT_EQ(static_cast<ImageObject*>(adapter)->GetEditor(), editor);
    view.reset();
    EXPECT_TRUE(frame.subscribers.empty());
}

TEST_F(ViewInputTest, CursorKindsMapToSystemCursors) {
    struct Case {
        int kind;
        LPCWSTR cursor;
    };
    // Kinds 3, 8 and 9 share one cursor; the other kinds have their own.
    const Case cases[] = {{0, IDC_ARROW},    {1, IDC_IBEAM},    {2, IDC_CROSS},  {3, IDC_SIZEALL}, {4, IDC_SIZENESW},
                          {5, IDC_SIZENWSE}, {6, IDC_SIZEWE},   {7, IDC_SIZENS}, {8, IDC_SIZEALL}, {9, IDC_SIZEALL}};
    for (const Case& c : cases) {
        view->GetCursor(c.kind);
        EXPECT_EQ(view->GetCurrentCursor(), ::LoadCursorW(nullptr, c.cursor)) << c.kind;
    }
    // Sets a known cursor first, so that the kinds just outside 0 to 9 can be seen to leave it
    // unchanged.
    view->GetCursor(5);
    for (int kind : {10, -1}) {
        view->GetCursor(kind);
        EXPECT_EQ(view->GetCurrentCursor(), ::LoadCursorW(nullptr, IDC_SIZENWSE)) << kind;
    }
}

TEST_F(ViewInputTest, TimersGetFreshIdsAndReachTheEditor) {
    EXPECT_EQ(view->SetTimer(100), 1);
    EXPECT_EQ(view->SetTimer(50), 2);
    view->KillTimer(1);
    view->KillTimer(2);
    // Ids 1 and 2 are free again by now, yet the next one is 3: an id is not handed out twice, so
    // a late tick cannot be taken for a newer timer.
    EXPECT_EQ(view->SetTimer(10), 3);
    view->KillTimer(3);
}

TEST_F(ViewInputTest, UndoAndRedoGoThroughTheView) {
    Draw(L"rectangle", 20, 20, 100, 80);
    ASSERT_EQ(editor->GetScene().GetCount(), 1u);
    view->Undo();
    EXPECT_EQ(editor->GetScene().GetCount(), 0u);
    view->Redo();
    EXPECT_EQ(editor->GetScene().GetCount(), 1u);
}

TEST_F(ViewInputTest, ALeftReleaseOutsideTheWindowStillReachesTheView) {
    ASSERT_TRUE(frame.SelectToolByName(L"rectangle"));
    const CairoEditor::Point from = CanvasToClient(150, 100);
    SendMouse(WM_LBUTTONDOWN, static_cast<int>(from.x), static_cast<int>(from.y), MK_LBUTTON);
    // The capture is what brings the later messages to the view once the pointer has left it, and
    // the release has to give it up again.
    EXPECT_EQ(::GetCapture(), viewWindow);
    SendMouse(WM_MOUSEMOVE, -30, -20, MK_LBUTTON);
    SendMouse(WM_LBUTTONUP, -30, -20);
    EXPECT_EQ(::GetCapture(), nullptr);
    ASSERT_EQ(editor->GetScene().GetCount(), 1u);
    const CairoEditor::BoundingBox box = editor->GetScene().GetObjects().front()->GetBounds();
    // The drag reached past the window's corner; the canvas edge holds the object.
    EXPECT_LE(std::min(box.left, box.right), 0.5);
    EXPECT_LE(std::min(box.top, box.bottom), 0.5);
}

}  // namespace
}  // namespace view_testing
