// The toolbar's painting: the background, then each button's flat hot,
// pressed or checked look, its picture and its text.

#include "platform/controls/toolbar_model.h"

#include "platform/win/message.h"
#include "platform/win/system_colors.h"

#include <cmath>

#include <algorithm>

namespace platform {
namespace {

// Serves as a threshold here: separators up to 16 wide get a line.
constexpr int kDefaultSeparatorWidth = 8;

struct ButtonLook {
    COLORREF fill = 0;
    double fillAlpha = 0;
    COLORREF border = 0;
    double borderAlpha = 0;
};

// Checked wins over pressed, and pressed over hot. A checked button keeps its accent border and
// just deepens its fill from 0.16 to 0.26 when hot or pressed; the other looks are a thin black
// veil without a border. The empty look has zero alphas, so PaintButton draws no face for it.
ButtonLook LookFor(bool checked, bool pressed, bool hot) {
    if (checked) return {look::kAccent, hot || pressed ? 0.26 : 0.16, look::kAccent, 0.65};
    if (pressed) return {0x000000, 0.15, 0x000000, 0.0};
    if (hot) return {0x000000, 0.07, 0x000000, 0.0};
    return {};
}

}  // namespace

void ToolbarControl::Erase(HDC dc) {
    if (!dc) return;
    RECT client;
    GetClientRect(window_, &client);
    HWND parent = GetParent(window_);
    if ((Style() & TBSTYLE_TRANSPARENT) && parent) {
        // The parent draws what shows through, at the toolbar's place.
        POINT offset{0, 0};
        // Gives the toolbar's client origin in the parent's coordinates. For a toolbar at (10, 30)
        // the viewport moves by (-10, -30), so what the parent draws at (10, 30) lands on the
        // toolbar's own corner.
        MapWindowPoints(window_, parent, &offset, 1);
        POINT old{};
        OffsetViewportOrgEx(dc, -offset.x, -offset.y, &old);
        SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        // The DC belongs to the caller; without its old origin later drawing would be shifted.
        SetViewportOrgEx(dc, old.x, old.y, nullptr);
        return;
    }
    auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(window_, GCLP_HBRBACKGROUND));
    if (brush) FillRect(dc, &client, brush);
}

void ToolbarControl::Paint(HDC dc) {
    const int dpi = ControlDpi(window_);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (!buttons_[i].IsHidden()) PaintButton(dc, static_cast<int>(i), dpi);
    }
}

void ToolbarControl::PaintSeparator(cairo_t* cr, const ToolbarButton& button, int dpi) {
    // A wide separator is a gap the program stretches, not a divider.
    if (!cr || SeparatorWidth(button) > 2 * kDefaultSeparatorWidth) return;
    const RECT& r = button.rect;
    const double line = std::max(1, ScaleToDpi(1, dpi));
    const int height = r.bottom - r.top;
    const double x = r.left + (r.right - r.left - line) / 2;
    SetSourceColor(cr, look::kBorder);
    // The line leaves a quarter of the height free at both ends: for a height of 22 it starts 5
    // below the top and is 12 long. Rounding x down keeps it on whole pixels.
    cairo_rectangle(cr, std::floor(x), r.top + height / 4, line, height - 2 * (height / 4));
    cairo_fill(cr);
}

int ToolbarControl::ImageFor(int index) {
    ToolbarButton& button = buttons_[static_cast<std::size_t>(index)];
    if (button.image != I_IMAGECALLBACK) return button.image;
    HWND parent = GetParent(window_);
    if (!parent) return I_IMAGENONE;
    // iImage starts as I_IMAGECALLBACK, so a parent that doesn't answer yields -1. PaintButton
    // then draws no picture, but in a list toolbar still keeps its place free.
    NMTBDISPINFOW info;
    info.hdr.hwndFrom = window_;
    info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(window_));
    info.hdr.code = TBN_GETDISPINFOW;
    info.dwMask = TBNF_IMAGE;
    info.idCommand = button.command;
    info.lParam = button.data;
    SendMessageW(parent, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
    if (index >= static_cast<int>(buttons_.size())) return I_IMAGENONE;
    // With TBNF_DI_SETITEM the parent answers once: the image is stored and later paints don't ask
    // again.
    if ((info.dwMask & TBNF_DI_SETITEM) && info.iImage != I_IMAGECALLBACK) button.image = info.iImage;
    return info.iImage;
}

// A disabled button without a disabled list gets the normal picture, which PaintButton then fades.
HIMAGELIST ToolbarControl::ListFor(const ToolbarButton& button, bool hot) const {
    if (!button.IsEnabled() && disabledImages_) return disabledImages_;
    if (hot && hotImages_) return hotImages_;
    return images_;
}

void ToolbarControl::PaintButton(HDC dc, int index, int dpi) {
    // Comes before the button and its rectangle are read, because asking the parent runs its code,
    // which may change buttons_. The index is checked again for the same reason.
    const int image = ImageFor(index);
    if (index >= static_cast<int>(buttons_.size())) return;
    const ToolbarButton& button = buttons_[static_cast<std::size_t>(index)];
    const RECT r = button.rect;
    const bool hot = hot_ == index && button.IsEnabled();
    // A press with the mouse shows only while the pointer is on the button; TBSTATE_PRESSED shows
    // it regardless of the pointer.
    const bool pressed = (pressed_ == index && pressedInside_) || (button.state & TBSTATE_PRESSED);
    const bool checked = (button.state & TBSTATE_CHECKED) != 0;
    const bool list = (Style() & TBSTYLE_LIST) != 0;
    const bool text = ShowsText(button);
    const SIZE size = ButtonSize();
    const int side = std::max<int>(0, (size.cx - bitmapSize_.cx) / 2);
    const int gap = ScaleToDpi(4, dpi);
    int imageWidth = 0;
    int imageHeight = 0;
    HIMAGELIST images = ListFor(button, hot);
    // Without a usable list, or with an index past its end, the button is drawn without a picture.
    const bool hasImage = image >= 0 && ImageList_GetIconSize(images, &imageWidth, &imageHeight) &&
                          image < ImageList_GetImageCount(images);
    {
        // The block ends the cairo drawing before GDI writes the text on the same DC.
        DcCairo drawing(dc);
        cairo_t* cr = drawing.Cr();
        if (!cr) return;
        // Leaves the whole method, so a separator gets neither face nor text.
        if (button.IsSeparator()) return PaintSeparator(cr, button, dpi);
        const ButtonLook look = LookFor(checked, pressed, hot);
        const int inset = std::max(1, ScaleToDpi(1, dpi));
        const RECT face{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
        const double radius = ScaleToDpi(4, dpi);
        if (look.fillAlpha > 0) FillRounded(cr, face, radius, look.fill, look.fillAlpha);
        if (look.borderAlpha > 0) StrokeRounded(cr, face, radius, inset, look.border, look.borderAlpha);
        if (hasImage) {
            const bool besideText = list && text;
            const bool aboveText = !list && text;
            // Beside text the picture is centred in the slot of bitmapSize_ that ButtonWidth
            // reserved, not in the button. An icon 20 wide in a slot of 16 starts 2 left of the
            // slot.
            const int x = besideText ? r.left + side + (bitmapSize_.cx - imageWidth) / 2
                                     : r.left + (r.right - r.left - imageWidth) / 2;
            // Above text it is centred in the height of the plain button size, since the text
            // starts right below that.
            const int y = aboveText ? r.top + std::max(0, (size.cy - imageHeight) / 2)
                                    : r.top + (r.bottom - r.top - imageHeight) / 2;
            // Pictures from the disabled list already have their look; just the normal ones are
            // faded for a disabled button.
            const double alpha = button.IsEnabled() || images == disabledImages_ ? 1.0 : 0.35;
            PaintImageListImage(cr, images, image, x, y, alpha);
        }
    }
    if (!text) return;
    RECT box = r;
    UINT format = DT_SINGLELINE | (button.style & BTNS_NOPREFIX ? DT_NOPREFIX : 0);
    if (list) {
        // I_IMAGENONE moves the text into the picture's place, in step with the width from
        // ButtonWidth.
        box.left += side + (image == I_IMAGENONE ? 0 : bitmapSize_.cx + gap);
        format |= DT_LEFT | DT_VCENTER;
    } else {
        // This is the strip that Layout added with TextHeight.
        box.top += size.cy;
        format |= DT_CENTER | DT_TOP;
    }
    HGDIOBJ oldFont = SelectObject(dc, font_.Get(window_));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, button.IsEnabled() ? GetSysColor(COLOR_BTNTEXT) : look::kDisabledText);
    DrawTextW(dc, button.text.c_str(), static_cast<int>(button.text.size()), &box, format);
    // The next button is painted on the same DC, so font, mode and colour are put back.
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

}  // namespace platform
