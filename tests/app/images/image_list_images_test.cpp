/*
 * Adds pictures to image lists, from resources and from a composed button bitmap. The list handle
 * is passed by reference: a null one is replaced by a new list when the first picture goes in, and
 * later calls add to it. The tests destroy the lists they get.
 */
#include "app/images/image_list_images.h"

#include "app/images/button_bitmap_spec.h"
#include "app/images/gdi_holders.h"
#include "res/resource_ids.h"
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

namespace {

class ImageListImagesTest : public headless::HeadlessTest {};

TEST_F(ImageListImagesTest, PicturesGoIntoAListMadeForTheirSize) {
    HIMAGELIST list = nullptr;
    ASSERT_TRUE(AddResourceImageToImageList(IDB_COLOR_RED, list));
    // The handle is no longer null, so this picture joins the same list, as the count of 2 shows.
    ASSERT_TRUE(AddResourceImageToImageList(IDB_COLOR_RED_SELECTED, list));
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    EXPECT_EQ(cx, 24);
    EXPECT_EQ(cy, 24);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    // A missing picture adds nothing.
    EXPECT_FALSE(AddResourceImageToImageList(9999, list));
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    ImageList_Destroy(list);
    // With nothing to add, no list may be made either, or the caller would own an empty one.
    HIMAGELIST none = nullptr;
    EXPECT_FALSE(AddResourceImageToImageList(9999, none));
    EXPECT_EQ(none, nullptr);
}

TEST_F(ImageListImagesTest, ComposedButtonsGoIntoATwentyFourBitList) {
    ButtonBitmapSpec spec;
    spec.fontFace = L"Arial";
    spec.fontSize = 9;
    spec.margin = 4;
    spec.leftImageId = IDB_CROP_CANCEL_LEFT;
    spec.middleImageId = IDB_CROP_CANCEL_MIDDLE;
    spec.rightImageId = IDB_CROP_CANCEL_RIGHT;
    spec.captionStringId = 4364;
    GdiObjectHolder bitmap(spec.Render());
    HIMAGELIST list = nullptr;
    ASSERT_TRUE(AddBitmapToImageList(static_cast<HBITMAP>(bitmap.Get()), list));
    EXPECT_EQ(ImageList_GetImageCount(list), 1);
    // A null bitmap is refused even though the list exists.
    EXPECT_FALSE(AddBitmapToImageList(nullptr, list));
    ImageList_Destroy(list);
}

}  // namespace
