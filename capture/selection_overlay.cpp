/*
 * Runs the overlay window on which the user picks an area or a window. Messages arrive in
 * ProcessWindowMessage, change the selection or the hovered window, and lead to UpdateOverlay,
 * which composes the changed rectangles into one back buffer, lists them in dirtyRects_ and pushes
 * them to the layered window. Close stores a result code and destroys the window; RunModal then
 * returns that code, or shows the overlay again after a lost focus. UpdateOverlay does nothing
 * until Initialize has succeeded, and closing_ keeps messages sent during destruction from
 * changing the outcome.
 */
#include "capture/selection_overlay.h"

#include "services/log.h"

#include "capture/capture_messages.h"
#include "capture/row_bands.h"
#include "capture/screen_grabber.h"
#include "capture/window_enumeration.h"
#include "capture/window_guards.h"
#include "capture/window_rects.h"
#include "platform/win/clock.h"
#include "platform/win/cursor.h"
#include "platform/win/gdi.h"
#include "platform/win/message.h"
#include "platform/win/module.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Index: construction and set-up; the message map; composing and pushing
// the layer; area and window mode; the cursor; the modal run.

namespace Screenshot {

namespace {

constexpr std::uint32_t kShadeValue = 0x654E4E4E;  // premultiplied: alpha 101, grey 78
constexpr std::uint32_t kBaseValue = 0x08070707;   // nearly invisible
constexpr UINT kEscape = 27;
constexpr UINT kSpace = 32;
constexpr DWORD kRecreateDelayMilliseconds = 300;

bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RECT& x, const RECT& y) {
        return EqualRect(&x, &y) != FALSE;
    });
}

bool IsEmptyArea(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// A drag up and to the left from (300, 200) to (100, 50) becomes {100, 50, 300, 200}.
RECT Normalised(const Selection& s) {
    return RECT{std::min(s.anchorX, s.currentX), std::min(s.anchorY, s.currentY), std::max(s.anchorX, s.currentX),
                std::max(s.anchorY, s.currentY)};
}

BLENDFUNCTION PerPixelBlend() {
    BLENDFUNCTION blend;
    blend.BlendOp = AC_SRC_OVER;
    blend.SourceConstantAlpha = 255;
    blend.AlphaFormat = AC_SRC_ALPHA;
    return blend;
}

// Rows of the frozen screen as 32-bit pixels; opaque when its fourth byte
// is not alpha.
struct FrozenPixels {
    const unsigned char* data = nullptr;
    std::size_t stride = 0;
    LONG width = 0;
    LONG height = 0;
    bool opaque = true;

    static FrozenPixels Of(const Picture* picture) {
        FrozenPixels pixels;
        cairo_surface_t* surface = picture ? picture->Surface() : nullptr;
        if (!surface) return pixels;
        // Cairo may still hold drawing back; flushing brings the pixel memory up to date before it
        // is read directly.
        cairo_surface_flush(surface);
        pixels.data = cairo_image_surface_get_data(surface);
        pixels.stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
        pixels.width = cairo_image_surface_get_width(surface);
        pixels.height = cairo_image_surface_get_height(surface);
        pixels.opaque = cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32;
        return pixels;
    }
    // Null where the row does not hold all of the span.
    const std::uint32_t* Row(LONG y, LONG x, std::size_t count) const {
        // The frozen picture can be smaller than the layer. Only the upper bounds are tested,
        // since ComposeLayer has already cut x and y to values from 0 up.
        if (!data || y >= height || x + static_cast<LONG>(count) > width) return nullptr;
        return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride) + x;
    }
};

// `value` (premultiplied ARGB) over each pixel, every channel rounded as
// c * (255 - alpha) / 255 to the nearest, two channels at a time. No
// channel can carry: a premultiplied value's channels are at most its
// alpha, so the sums are the same byte by byte.
void BlendPixelsOver(std::uint32_t value, const std::uint32_t* below, std::uint32_t fill, std::uint32_t* out,
                     std::size_t count) {
    const std::uint32_t inverse = 255 - (value >> 24);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = below[i] | fill;
        // Adding 128 and then a 256th of the sum before the shift divides by 255 with rounding.
        // For white under kShadeValue: 255 * 154 + 128 = 39398, plus 153 is 39551, shifted by 8
        // gives 154, and 154 + 78 makes 232.
        std::uint32_t rb = (pixel & 0x00FF00FFu) * inverse + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        std::uint32_t ag = ((pixel >> 8) & 0x00FF00FFu) * inverse + 0x00800080u;
        // Alpha and green were moved down to be multiplied; their results already lie in the upper
        // bytes, so no shift back is needed.
        ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
        out[i] = value + (rb | ag);
    }
}

// The same four pixels at a time, each channel in a 16-bit lane.
void BlendRowOver(std::uint32_t value, const std::uint32_t* below, bool opaque, std::uint32_t* out,
                  std::size_t count) {
    const std::uint32_t fill = opaque ? 0xFF000000u : 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi16(static_cast<short>(255 - (value >> 24)));
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i add = _mm_set1_epi32(static_cast<int>(value));
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(fill));
    const auto scale = [&](__m128i channels) {
        // The largest sum, 255 * 255 + 128 + 254 = 65407, still fits an unsigned 16-bit lane.
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(channels, factor), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(below + i)), alpha);
        const __m128i low = scale(_mm_unpacklo_epi8(pixels, zero));
        const __m128i high = scale(_mm_unpackhi_epi8(pixels, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(_mm_packus_epi16(low, high), add));
    }
#endif
    // Up to three leftover pixels, or the full row in a build without SSE2.
    BlendPixelsOver(value, below + i, fill, out + i, count - i);
}

template <typename Function>
Function LookUpUser32(const char* name) {
    // Null on a system whose user32.dll lacks the function; the callers of the stored pointers
    // test for that.
    return reinterpret_cast<Function>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name));
}

// Menus and the start menu are grabbed while hovered: they close as soon
// as the overlay's capture begins.
bool IsMenuClass(const std::wstring& name) { return name == L"#32768" || name == L"DV2ControlHost"; }

}  // namespace

// The frozen screen is borrowed, not copied, so it must outlive the dialog; an empty picture
// counts as none. coordinateCursor_ refers to monitors_, which is empty here and filled by
// Initialize.
ScreenshotDialog::ScreenshotDialog(bool windowMode, const Picture* frozenScreen, bool immersive)
    : windowMode_(windowMode),
      frozenScreen_(frozenScreen && !frozenScreen->IsNull() ? frozenScreen : nullptr),
      immersive_(immersive),
      coordinateCursor_(monitors_) {
    updateLayeredWindowIndirect_ = LookUpUser32<UpdateLayeredWindowIndirectFunction>("UpdateLayeredWindowIndirect");
    logicalToPhysicalPoint_ = LookUpUser32<PointConversion>("LogicalToPhysicalPointForPerMonitorDPI");
    physicalToLogicalPoint_ = LookUpUser32<PointConversion>("PhysicalToLogicalPointForPerMonitorDPI");
    if (IsWindows8OrLater()) notifier_ = MetroModeChangeNotifier::Create();
}

// The window goes before the buffers, since a deactivation during its destruction can still reach
// UpdateOverlay and draw into them.
ScreenshotDialog::~ScreenshotDialog() {
    if (notifier_) {
        notifier_->Unadvise();
        notifier_->SetTarget(nullptr);
    }
    UninstallHooks();
    if (Exists()) DestroyWindow(Window());
    FreeBuffers();
}

// In client coordinates; left can exceed right during a drag, until OnLButtonUp puts the corners
// in order.
RECT ScreenshotDialog::SelectionRect() const {
    return RECT{selection_.anchorX, selection_.anchorY, selection_.currentX, selection_.currentY};
}

bool ScreenshotDialog::Initialize() {
    monitors_ = GetMonitorRects();
    const RECT screen = GetUnionRect(monitors_);
    // Without a monitor there is nothing to select on.
    if (IsEmptyArea(screen)) return false;
    // Monitors from -1920 to 0 and 0 to 1920 give position_.x -1920 and a width of 3840; client x
    // 0 is then screen x -1920.
    position_ = POINT{screen.left, screen.top};
    size_ = SIZE{screen.right - screen.left, screen.bottom - screen.top};
    if (!MakeBuffers()) return false;
    windowCursor_ = std::make_unique<WindowModeCursor>();
    if (!windowCursor_->Get()) return false;
    if (notifier_) notifier_->Advise();
    // Stays set when RunModal makes the window again, so the monitors, buffers and window cursor
    // from the first run are used again.
    initialized_ = true;
    return true;
}

// The one frame-sized buffer: shade and base are values composed straight
// into it, so no bitmap of either is made or filled.
bool ScreenshotDialog::MakeBuffers() {
    FreeBuffers();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size_.cx;
    info.bmiHeader.biHeight = -size_.cy;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    backBuffer_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!backBuffer_ || !bits) return false;
    backBits_ = static_cast<std::uint32_t*>(bits);
    backDc_ = CreateCompatibleDC(nullptr);
    if (!backDc_) return false;
    // It stays selected from here on, so that pushes read the same pixels ComposeLayer writes
    // through backBits_.
    backOld_ = SelectObject(backDc_, backBuffer_);
    return true;
}

void ScreenshotDialog::FreeBuffers() {
    if (backDc_) {
        // A bitmap can't be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(backDc_, backOld_);
        DeleteDC(backDc_);
    }
    backDc_ = nullptr;
    if (backBuffer_) DeleteObject(backBuffer_);
    backBuffer_ = nullptr;
    backBits_ = nullptr;
    dirtyRects_.clear();
    shadedRects_.clear();
}

// ---- Message map ----

bool ScreenshotDialog::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    result = 0;
    switch (message) {
    case WM_CREATE:
        OnCreate();
        return true;
    case WM_DESTROY:
        UninstallHooks();
        return false;
    case WM_ACTIVATE:
        // The activation changes no pixel: only what moved since is composed.
        UpdateOverlay();
        UpdateCursor();
        // Grabbing a menu hides the overlay, which can deactivate it; without menuGrabBusy_ that
        // would close the selection.
        if (LOWORD(wParam) == WA_INACTIVE && !menuGrabBusy_ && !closing_) Close(kOverlayLostFocus);
        return true;
    case WM_KILLFOCUS:
        if (reinterpret_cast<HWND>(wParam) != window && !menuGrabBusy_ && !closing_) Close(kOverlayLostFocus);
        return true;
    case WM_SETFOCUS:
        return true;
    case WM_CLOSE:
        // Closed by the user or the system: a cancel, never a capture of a
        // half-made selection.
        Close(kOverlayCancelled);
        return true;
    case WM_SETCURSOR:
        UpdateCursor();
        // TRUE ends the handling here, so the default can't put the class cursor back.
        result = TRUE;
        return true;
    case WM_NCHITTEST:
        result = HTCLIENT;
        return true;
    case WM_MOUSEMOVE:
        UpdateCursor();
        UpdateOverlay();
        return true;
    case WM_LBUTTONDOWN:
    case kLeftButtonDownMessage:
        OnButtonDown();
        return true;
    case WM_LBUTTONUP:
    case kLeftButtonUpMessage:
        OnLButtonUp();
        return true;
    case kRightButtonDownMessage:
        return true;
    case WM_RBUTTONUP:
    case kRightButtonUpMessage:
    case kFullScreenAppVisibleMessage:
        Close(kOverlayCancelled);
        return true;
    case kWatchedKeyDownMessage:
        OnKeyDown(static_cast<UINT>(wParam));
        return true;
    case kWatchedKeyUpMessage:
        return true;
    case kTakeForegroundMessage:
        SetForegroundWindow(window);
        return true;
    case kCancelOverlayMessage:
        SetForegroundWindow(window);
        // Marked as closing, so the deactivation that the destruction
        // brings can't turn the cancel into a focus loss and a new overlay.
        closing_ = true;
        result_ = kOverlayCancelled;
        if (IsWindow(window)) DestroyWindow(window);
        return true;
    default:
        return false;
    }
}

void ScreenshotDialog::Close(int code) {
    if (closing_) return;
    // Set before DestroyWindow, which sends focus and activation messages before it returns; those
    // would otherwise call Close again and replace the code with kOverlayLostFocus.
    closing_ = true;
    result_ = code;
    if (Exists()) DestroyWindow(Window());
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

void ScreenshotDialog::OnCreate() {
    closing_ = false;
    if (!initialized_ && !Initialize()) {
        Close(kOverlayFailed);
        return;
    }
    // A layered window shows nothing until it is pushed once, so the full layer is composed here,
    // also when the window is made again over a kept buffer.
    RecomposeAll();
    RefreshWindowMap();
    if (notifier_) notifier_->SetTarget(Window());
    InstallHooks();
}

// Keys, target and swallowing are set before Install, so the first event already finds them. When
// a hook is already active none is added, and a failed one is only logged: the overlay runs on
// without it.
void ScreenshotDialog::InstallHooks() {
    keyboardHook_.AddKey(kEscape);
    keyboardHook_.AddKey(kSpace);
    keyboardHook_.SetTarget(Window());
    keyboardHook_.SetSwallow(true);
    if (!KeyboardHook::Active() && !keyboardHook_.Install()) Log("Warning: no keyboard hook for the capture");
    mouseHook_.SetTarget(Window());
    mouseHook_.SetSwallow(true);
    if (!MouseHook::Active() && !mouseHook_.Install()) Log("Warning: no mouse hook for the capture");
}

void ScreenshotDialog::UninstallHooks() {
    keyboardHook_.Uninstall();
    mouseHook_.Uninstall();
}

// In window mode the press fixes the choice: while dragging_ is set DrawWindowMode no longer
// follows the pointer, so the release picks the window that was hovered at the press.
void ScreenshotDialog::OnButtonDown() {
    dragging_ = true;
    UpdateCursor();
    const POINT p = CursorInClient();
    selection_ = Selection{p.x, p.y, p.x, p.y};
    UpdateOverlay();
}

void ScreenshotDialog::OnLButtonUp() {
    // A release without a press (the press went to another window before
    // the overlay showed) selects nothing.
    if (!dragging_) return;
    UpdateCursor();
    // In window mode this drops a hovered window that has gone since the press, before the test
    // below looks at it.
    UpdateOverlay();
    if (!windowMode_) {
        const POINT p = CursorInClient();
        selection_.currentX = p.x;
        selection_.currentY = p.y;
        const RECT r = Normalised(selection_);
        selection_ = Selection{r.left, r.top, r.right, r.bottom};
    } else if (!hoveredWindow_) {
        // Nothing was hovered, so the overlay stays open for another try.
        dragging_ = false;
        return;
    }
    // Before closing: the messages of the window's destruction must not
    // move the finished selection.
    dragging_ = false;
    Close(kOverlaySelected);
}

void ScreenshotDialog::OnKeyDown(UINT key) {
    if (key == kEscape) {
        Close(kOverlayCancelled);
        return;
    }
    if (key != kSpace || immersive_) return;
    windowMode_ = !windowMode_;
    // Reset first, because RecomposeAll ends in a draw: with no last hole DrawAreaMode shades the
    // full selection again instead of just the difference.
    lastHole_ = RECT{0, 0, 0, 0};
    RecomposeAll();
    UpdateCursor();
}

// ---- Composing and pushing ----

void ScreenshotDialog::RecomposeAll() {
    if (!initialized_) return;
    ComposeLayer(RECT{0, 0, size_.cx, size_.cy}, kBaseValue);
    // The base now covers every pixel, so window mode must not take its old pieces for still
    // shaded.
    shadedRects_.clear();
    UpdateOverlay();
}

// With a frozen screen: `value` (premultiplied) over the frozen pixels;
// without: `value` itself.
void ScreenshotDialog::ComposeLayer(const RECT& rect, std::uint32_t value) {
    RECT cut;
    const RECT whole{0, 0, size_.cx, size_.cy};
    if (!backBits_ || !IntersectRect(&cut, &rect, &whole)) return;
    const std::size_t pitch = static_cast<std::size_t>(size_.cx);
    const std::size_t width = static_cast<std::size_t>(cut.right - cut.left);
    // Composing starts from the frozen pixels each time, never from the back buffer, so shading
    // the same rectangle twice doesn't darken it twice.
    const FrozenPixels below = FrozenPixels::Of(frozenScreen_);
    std::uint32_t* const bits = backBits_;
    ForEachRowBand(cut.top, cut.bottom, width, [&](LONG first, LONG end) {
        // The start is computed from the band's own first row, so no band relies on another having
        // run.
        std::uint32_t* target = bits + static_cast<std::size_t>(first) * pitch + static_cast<std::size_t>(cut.left);
        for (LONG y = first; y < end; ++y, target += pitch) {
            const std::uint32_t* from = below.Row(y, cut.left, width);
            if (from) {
                BlendRowOver(value, from, below.opaque, target, width);
            } else {
                std::fill(target, target + width, value);
            }
        }
    });
    dirtyRects_.push_back(cut);
}

void ScreenshotDialog::UpdateOverlay() {
    if (!initialized_ || !Exists() || closing_) return;
    if (windowMode_) {
        DrawWindowMode();
    } else {
        DrawAreaMode();
    }
    PushDirtyRects();
    if (!raisedOnce_ && frozenScreen_) {
        // Posted rather than done here, since the first draw can run inside WM_CREATE, before the
        // window is shown.
        PostMessageW(Window(), kTakeForegroundMessage, 0, 0);
        raisedOnce_ = true;
    }
}

void ScreenshotDialog::PushDirtyRects() {
    const BLENDFUNCTION blend = PerPixelBlend();
    const POINT source{0, 0};
    if (updateLayeredWindowIndirect_) {
        // Each call copies just one dirty rectangle, and with none there is no call; the fallback
        // below pushes the full layer every time.
        for (const RECT& dirty : dirtyRects_) {
            UPDATELAYEREDWINDOWINFO info;
            info.pptDst = &position_;
            info.psize = &size_;
            info.hdcSrc = backDc_;
            info.pptSrc = &source;
            info.pblend = &blend;
            info.dwFlags = ULW_ALPHA;
            info.prcDirty = &dirty;
            updateLayeredWindowIndirect_(Window(), &info);
        }
    } else {
        UpdateLayeredWindow(Window(), nullptr, &position_, &size_, backDc_, &source, 0, &blend, ULW_ALPHA);
    }
    dirtyRects_.clear();
}

// ---- Area mode ----

void ScreenshotDialog::DrawAreaMode() {
    const POINT p = CursorInClient();
    if (dragging_) {
        selection_.currentX = p.x;
        selection_.currentY = p.y;
    }
    const RECT q = Normalised(selection_);
    // lastHole_ is the selection as last shaded, empty before the first draw and after a change of
    // mode.
    if (IsEmptyArea(lastHole_)) {
        lastHole_ = q;
        ComposeLayer(q, kShadeValue);
        return;
    }
    const ScreenRectangle now = ScreenRectangle::FromRect(q);
    const ScreenRectangle before = ScreenRectangle::FromRect(lastHole_);
    std::vector<ScreenRectangle> added;
    std::vector<ScreenRectangle> removed;
    ScreenRectangle overlap;
    // Only the difference is composed: when a selection grows from 100 x 100 to 110 x 100, `added`
    // is the 10 x 100 strip and the pixels in common stay as they are.
    now.Subtract(before, added, overlap);
    before.Subtract(now, removed, overlap);
    lastHole_ = q;
    for (const ScreenRectangle& piece : added) ComposeLayer(piece.ToRect(), kShadeValue);
    for (const ScreenRectangle& piece : removed) ComposeLayer(piece.ToRect(), kBaseValue);
}

// ---- Window mode ----

// The back buffer holds the base with `shadedRects_` shaded; a move
// recomposes only the old and the new hovered window's pieces, and nothing
// when the hovered pieces stay.
void ScreenshotDialog::DrawWindowMode() {
    POINT pt{0, 0};
    GetCursorPos(&pt);
    if (!dragging_) {
        RefreshWindowMap();
        HoverAt(pt);
    } else if (hoveredWindow_ && !IsWindow(hoveredWindow_)) {
        // Gone while the button is down: a release must not pick it.
        HoverNothing();
    }
    GrabHoveredMenu();
    std::vector<RECT> shaded = HighlightRectsInClient();
    if (SameRects(shaded, shadedRects_)) return;
    // Base before shade: where old and new pieces overlap, the shade must come last.
    for (const RECT& r : shadedRects_) ComposeLayer(r, kBaseValue);
    for (const RECT& r : shaded) ComposeLayer(r, kShadeValue);
    shadedRects_ = std::move(shaded);
}

// Over no window's visible part nothing is hovered, so that a click there
// never picks a window the pointer has left or one that has gone.
void ScreenshotDialog::HoverAt(POINT pt) {
    const auto* found = windowMap_.Find(pt.x, pt.y);
    if (!found) {
        HoverNothing();
        return;
    }
    hoveredWindow_ = found->first;
    highlightPieces_ = found->second;
}

void ScreenshotDialog::HoverNothing() {
    hoveredWindow_ = nullptr;
    highlightPieces_.clear();
    menuGrabbed_ = false;
}

// Runs again on each move until the button goes down, so windows that open, move or close
// meanwhile are followed.
void ScreenshotDialog::RefreshWindowMap() {
    (void)windowMap_.Update(EnumTopLevelWindowRects(Window()), ScreenRectangle::FromRect(GetVirtualScreenRect()));
}

std::vector<RECT> ScreenshotDialog::HighlightRectsInClient() const {
    std::vector<RECT> rects;
    rects.reserve(highlightPieces_.size());
    for (const ScreenRectangle& piece : highlightPieces_) {
        // Pieces are in screen coordinates, ComposeLayer wants client ones. With the overlay's
        // left edge at -1920 and no scaling, screen x -1820 becomes client x 100.
        POINT corners[2] = {{piece.GetX(), piece.GetY()}, {piece.Right(), piece.Bottom()}};
        for (POINT& corner : corners) {
            if (physicalToLogicalPoint_) physicalToLogicalPoint_(Window(), &corner);
            ScreenToClient(Window(), &corner);
        }
        rects.push_back(RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
    }
    return rects;
}

void ScreenshotDialog::GrabHoveredMenu() {
    wchar_t className[1024] = {};
    if (!hoveredWindow_ || GetClassNameW(hoveredWindow_, className, 1024) <= 0) return;
    if (!IsMenuClass(className)) {
        menuGrabbed_ = false;
        return;
    }
    menuGrabbed_ = true;
    // One grab per menu window: moving within it keeps the picture already taken.
    if (hoveredWindow_ == lastMenuWindow_) return;
    // Set before the overlay is hidden and cleared only after the guard's scope has ended, so the
    // focus changes in between don't close it.
    menuGrabBusy_ = true;
    RECT r{0, 0, 0, 0};
    GetVisibleWindowRect(hoveredWindow_, r);
    menuInfo_ = CapturePlacement{};
    menuInfo_.imageInfo = ImageInfo{r.left, r.top, 0, 0, r.right - r.left, r.bottom - r.top};
    {
        // The overlay must not be in its own grab; it shows again on every way out.
        HiddenWindowGuard hidden(Window());
        ScreenGrabber grabber(menuImage_, GetMonitorRects());
        (void)grabber.GrabWindowRect(hoveredWindow_);
    }
    menuGrabBusy_ = false;
    // Noted even if the grab failed, so the overlay doesn't hide and reappear on each move over
    // that menu.
    lastMenuWindow_ = hoveredWindow_;
}

// ---- Cursor ----

POINT ScreenshotDialog::CursorInClient() const {
    POINT p{0, 0};
    GetCursorPos(&p);
    if (Exists()) ScreenToClient(Window(), &p);
    return p;
}

void ScreenshotDialog::UpdateCursor() {
    if (windowMode_) {
        if (windowCursor_) SetCursor(windowCursor_->Get());
        return;
    }
    POINT pt{0, 0};
    GetCursorPos(&pt);
    if (logicalToPhysicalPoint_ && Exists()) logicalToPhysicalPoint_(Window(), &pt);
    coordinateCursor_.Update(pt.x, pt.y, std::abs(selection_.currentX - selection_.anchorX),
                             std::abs(selection_.currentY - selection_.anchorY), dragging_);
    if (coordinateCursor_.Cursor()) SetCursor(coordinateCursor_.Cursor());
}

// ---- The modal run ----

int ScreenshotDialog::RunModal() {
    for (;;) {
        closing_ = false;
        if (!Exists()) {
            const RECT screen = GetUnionRect(GetMonitorRects());
            // On a first run without a monitor a one-pixel window is still made, so that OnCreate
            // runs, finds Initialize failing and reports kOverlayFailed the usual way.
            Create(IsEmptyArea(screen) ? RECT{0, 0, 1, 1} : screen);
        }
        if (Exists()) {
            if (!IsWindowVisible(Window())) ShowWindow(Window(), SW_SHOWNOACTIVATE);
            RunHudModalLoop(Window());
        }
        const int r = result_;
        if (r == kOverlayLostFocus) Sleep(kRecreateDelayMilliseconds);
        // While immersive UI is visible a lost focus counts as a cancel, and no new overlay is
        // made.
        if (notifier_ && notifier_->IsImmersiveUiVisible()) return r == kOverlayLostFocus ? kOverlayCancelled : r;
        if (r != kOverlayLostFocus) return r;
        // Without this a next round that ends with no code of its own, say because Create failed,
        // would see the old focus loss and loop again.
        result_ = kOverlayClosed;
    }
}

}  // namespace Screenshot
