/*
 * Composes a button picture from three image resources and a caption. The caption is measured
 * first, because its width sets that of the middle piece; the middle is then tiled to size, the
 * text drawn on it, and the caps joined on the left and then on the right. Each step yields a new
 * picture, and a missing one ends the work with a null bitmap.
 */
#include "app/images/button_bitmap_spec.h"

#include "app/images/gdiplus_image_helpers.h"
#include "app/images/image_resource.h"
#include "app/images/color_conversions.h"
#include "services/localization.h"

#include <algorithm>
#include <memory>

namespace {

// The named family at the size, else the generic sans-serif one.
std::unique_ptr<Gdiplus::Font> MakeFont(const std::wstring& face, int size) {
    const auto points = static_cast<Gdiplus::REAL>(size);
    if (!face.empty()) {
        // The family may not be installed, or may lack the regular style, so both it and the font
        // are checked before the fallback is given up.
        Gdiplus::FontFamily family(face.c_str());
        if (family.IsAvailable()) {
            auto font = std::make_unique<Gdiplus::Font>(&family, points, Gdiplus::FontStyleRegular);
            if (font->IsAvailable()) return font;
        }
    }
    return std::make_unique<Gdiplus::Font>(Gdiplus::FontFamily::GenericSansSerif(), points, Gdiplus::FontStyleRegular);
}

// Centred, a text 16 high in a middle of 30 with offset 2 starts at (30 - 16) / 2 + 2 = 9.
int CaptionY(const ButtonBitmapSpec& spec, int middleHeight, int textHeight) {
    if (spec.verticalAlignment == 1) return (middleHeight - textHeight) / 2 + spec.verticalOffset;
    return spec.verticalOffset;
}

int CaptionX(const ButtonBitmapSpec& spec, int middleWidth, int textWidth) {
    if (spec.horizontalAlignment == 1) return (middleWidth - textWidth) / 2;
    if (spec.horizontalAlignment == 2) return middleWidth - spec.margin - textWidth;
    return spec.margin;
}

}  // namespace

HBITMAP ButtonBitmapSpec::Render() const {
    const std::wstring caption = GetLocalizedString(captionStringId);
    const auto left = LoadImageResource(leftImageId);
    const auto middle = LoadImageResource(middleImageId);
    const auto right = LoadImageResource(rightImageId);
    if (!left || !middle || !right) return nullptr;
    const std::unique_ptr<Gdiplus::Font> font = MakeFont(fontFace, fontSize);
    const TextBounds text = MeasureStringTypographic(*font, caption);
    // A caption 60 wide with margin 10 needs 80. The floor of 1 keeps an empty caption without
    // margin from asking for a bitmap of no width, which can't be made.
    const int middleWidth = std::max(1, text.width + 2 * margin);
    const int middleHeight = std::max(text.height, static_cast<int>(middle->GetHeight()));
    const auto tiled = TileImage(middle.get(), middleWidth, middleHeight);
    if (!tiled) return nullptr;
    const auto captioned = DrawTextOnImage(*font, ArgbFromColorRef(textColor),
                                           static_cast<float>(CaptionX(*this, middleWidth, text.width)),
                                           static_cast<float>(CaptionY(*this, middleHeight, text.height)),
                                           tiled.get(), caption);
    if (!captioned) return nullptr;
    // A join takes the pixel format of its first picture, so the left cap's format leads through
    // both joins.
    const auto withLeft = JoinImagesHorizontally(left.get(), captioned.get());
    if (!withLeft) return nullptr;
    const auto whole = JoinImagesHorizontally(withLeft.get(), right.get());
    if (!whole) return nullptr;
    HBITMAP bitmap = nullptr;
    if (whole->GetHBITMAP(Gdiplus::Color(0xFF000000), &bitmap) != Gdiplus::Ok) return nullptr;
    return bitmap;
}
