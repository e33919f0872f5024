/*
 * Runs whole drags of files, PNG data, DIBs and text over a view with an open picture. DropAt
 * plays the drag source and returns the effects answered along the way; the tests then read the
 * outcome from the scene's image objects, their places and sizes. Each test starts with the drop
 * target already registered, which the last one relies on.
 */
#include "app/view/image_drop_target.h"
#include "view_test_support.h"

#include "support/temp_home.h"

#include "platform/imaging/png_encoder.h"
#include "platform/win/input.h"
#include "platform/win/text.h"
#include "platform/win/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace view_testing {
namespace {

std::vector<std::uint8_t> MakePng(int width, int height, double alpha) {
    CairoEditor::Surface picture(width, height);
    cairo_t* context = cairo_create(picture.GetCairoSurface());
    cairo_set_source_rgba(context, 0.9, 0.1, 0.1, alpha);
    cairo_paint(context);
    cairo_destroy(context);
    return platform::EncodePng(picture.GetCairoSurface()).value_or(std::vector<std::uint8_t>());
}

std::vector<std::uint8_t> MakeDib(int width, int height) {
    const int stride = ((24 * width + 31) & ~31) / 8;
    // The fill value also covers the 40 header bytes, so every header field has to be written out
    // below, zeros included.
    std::vector<std::uint8_t> dib(40 + static_cast<std::size_t>(stride * height), 0x40);
    // These three values take bytes 0 to 11; the negative height means rows from top to bottom.
    const std::int32_t header[] = {40, width, -height};
    std::memcpy(dib.data(), header, sizeof header);
    dib[12] = 1;
    dib[13] = 0;
    dib[14] = 24;
    dib[15] = 0;
    // Clears the rest of the header, bytes 16 to 39, which would otherwise still hold the fill
    // value.
    std::memset(dib.data() + 16, 0, 24);
    return dib;
}

class ImageDropTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        OpenPicture(300, 200);
        Show();
        ASSERT_EQ(view->RegisterDropTarget(), S_OK);
    }
    std::wstring WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::filesystem::path path = home.Root() / name;
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return platform::Utf8ToWide(path.string());
    }
    // Drags the contents from beside the frame onto a client point and drops.
    std::vector<DWORD> DropAt(platform::DragData contents, POINT client, DWORD allowed = DROPEFFECT_COPY) {
        const auto id = backend_->StartDrag(std::move(contents), allowed, POINT{5, 5});
        backend_->MoveDrag(ClientToScreenPoint(client.x, client.y));
        Pump();
        // Read after the drag has reached the point but before the drop, so it shows whether
        // hovering alone moved the focus.
        enterFocus = ::GetFocus();
        backend_->DropDrag();
        Pump();
        return backend_->DragAnswers(id);
    }
    // The top-left corners of the image objects, oldest first, in canvas units.
    std::vector<CairoEditor::Point> ImageCorners() {
        std::vector<CairoEditor::Point> corners;
        const auto& objects = editor->GetScene().GetObjects();
        // The scene keeps the newest object first, so walking backwards gives the order of
        // insertion.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            if ((*it)->GetTypeName() != "image") continue;
            corners.emplace_back((*it)->GetBounds().left, (*it)->GetBounds().top);
        }
        return corners;
    }
    // Takes the newest object, so the scene must not be empty.
    CairoEditor::BoundingBox LastImageBounds() { return editor->GetScene().GetObjects().front()->GetBounds(); }

    testing_support::TempHome home;
    HWND enterFocus = nullptr;
};

TEST_F(ImageDropTest, AnImageFileIsInsertedWhereItWasDroppedAndKeepsItsTransparency) {
    platform::DragData files;
    files.files = {WriteFile("see-through.png", MakePng(40, 30, 0.0))};
    ::SetFocus(frame.window);
    const std::vector<DWORD> answers = DropAt(files, POINT{150, 120});
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back(), DROPEFFECT_COPY);
    EXPECT_EQ(enterFocus, viewWindow);
    ASSERT_EQ(ImageCorners().size(), 1u);
    const CairoEditor::BoundingBox box = LastImageBounds();
    EXPECT_NEAR(box.right - box.left, 40, 1);
    // A fully transparent picture shows the picture under it, not black.
    editor->FinishEditing();
    ::InvalidateRect(viewWindow, nullptr, TRUE);
    Pump();
    // The middle of the image is sampled, away from its edges.
    const CairoEditor::Point middle = CanvasToClient((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    const std::uint32_t under = BackBufferPixel(static_cast<int>(middle.x), static_cast<int>(middle.y));
    // Two colours are accepted, each in two forms that differ by one step in a component through
    // rounding. Black matches none of them.
    EXPECT_TRUE(under == 0x1A3399u || under == 0xFFD91Au || under == 0x193399u || under == 0xFFD919u)
        << std::hex << under;
}

TEST_F(ImageDropTest, PngDataIsPreferredToADib) {
    platform::DragData browser;
    browser.png = MakePng(30, 20, 0.5);
    // The sizes differ so that the inserted width, 30 or 9, tells which data was used.
    browser.dib = MakeDib(9, 9);
    DropAt(browser, POINT{100, 100});
    ASSERT_EQ(ImageCorners().size(), 1u);
    const CairoEditor::BoundingBox box = LastImageBounds();
    EXPECT_NEAR(box.right - box.left, 30, 1);
    EXPECT_NEAR(box.bottom - box.top, 20, 1);

    platform::DragData dibOnly;
    dibOnly.dib = MakeDib(9, 7);
    DropAt(dibOnly, POINT{60, 60});
    ASSERT_EQ(ImageCorners().size(), 2u);
    EXPECT_NEAR(LastImageBounds().right - LastImageBounds().left, 9, 1);
}

TEST_F(ImageDropTest, SeveralFilesCascadeAndAnUnreadableOneIsSkipped) {
    platform::DragData files;
    // The second file begins like a PNG but holds nothing that can be decoded.
    files.files = {WriteFile("a.png", MakePng(20, 20, 1.0)), WriteFile("broken.png", {0x89, 'P', 'N', 'G', 0, 1}),
                   WriteFile("c.png", MakePng(20, 20, 1.0))};
    DropAt(files, POINT{150, 120});
    const std::vector<CairoEditor::Point> corners = ImageCorners();
    ASSERT_EQ(corners.size(), 2u);
    // The cascade step is in screen pixels, and dividing by the scale gives canvas units: at a
    // scale of 0.5 a step covers twice as many units. The two images lie a single step apart, so
    // the skipped file leaves no gap in the cascade.
    const double step = CImageDropTarget::kCascadeStep / editor->GetViewport().GetScale();
    EXPECT_NEAR(corners[1].x - corners[0].x, step, 0.5);
    EXPECT_NEAR(corners[1].y - corners[0].y, step, 0.5);
}

TEST_F(ImageDropTest, TextAndMoveOnlySourcesAreRefused) {
    platform::DragData text;
    text.text = L"plain words";
    ::SetFocus(frame.window);
    std::vector<DWORD> answers = DropAt(text, POINT{150, 120});
    ASSERT_FALSE(answers.empty());
    // Every answer is checked, since a single offer to copy on the way would already be wrong.
    for (DWORD answer : answers) EXPECT_EQ(answer, DROPEFFECT_NONE);
    // A refused drag leaves the focus where it was, unlike the accepted file drag, which moves it
    // to the view.
    EXPECT_NE(enterFocus, viewWindow);

    platform::DragData files;
    files.files = {WriteFile("moved.png", MakePng(20, 20, 1.0))};
    // The source allows only a move, which shares no effect with the copy the target offers.
    answers = DropAt(files, POINT{150, 120}, DROPEFFECT_MOVE);
    for (DWORD answer : answers) EXPECT_EQ(answer, DROPEFFECT_NONE);
    EXPECT_TRUE(ImageCorners().empty());
}

TEST_F(ImageDropTest, TheDropTargetLivesInTheViewAndAnswersOnlyItsInterfaces) {
    IDropTarget* target = view->GetDropTarget();
    void* object = nullptr;
    // A refused interface must also leave the output pointer null, as COM demands.
    EXPECT_EQ(target->QueryInterface(IID_IDataObject, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(target->QueryInterface(IID_IDropTarget, &object), S_OK);
    EXPECT_EQ(object, target);
    // Gives back the reference that the successful query added.
    target->Release();
    // SetUp has registered the window already, so a second attempt is turned down.
    EXPECT_EQ(view->RegisterDropTarget(), DRAGDROP_E_ALREADYREGISTERED);
    view->RevokeDropTarget();
    // Asking OLE directly shows that the view's own call removed the registration.
    EXPECT_EQ(RevokeDragDrop(viewWindow), DRAGDROP_E_NOTREGISTERED);
}

}  // namespace
}  // namespace view_testing
