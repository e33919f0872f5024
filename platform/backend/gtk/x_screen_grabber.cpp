/*
 * Copies a rectangle of the root window into a new cairo surface. Grab paints the surface black,
 * tries GrabShared if the shared-memory extension is there and GrabPlain if that fails, then
 * blacks out what no monitor covers. Both ways pass their XImage to CopyImageInto, which makes the
 * pixels opaque. The shared image and its segment stay in the object between grabs; EnsureSegment
 * and ReleaseSegment change image_, segment_ and the capacities together, and a null image_ means
 * that no segment is held.
 */
#include "platform/backend/gtk/x_screen_grabber.h"

#include "platform/backend/gtk/x_error_trap.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

namespace platform::gtk {

namespace {

// Rectangles that don't meet give an empty result, not a negative size: spans 0 to 100 and 200 to
// 300 first give left 200 and right 100, then right is raised to 200.
RECT Intersection(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT RootBounds(Display* display) {
    const int screen = DefaultScreen(display);
    return RECT{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

}  // namespace

// The target must be an image surface with four bytes per pixel, and the area at (x, y) must fit
// inside it: rows are written straight to its memory without clipping.
void CopyImageInto(XImage* image, int width, int height, cairo_surface_t* target, int x, int y) {
    // Cairo asks for a flush before direct writes and a mark_dirty after them, or its pending
    // drawing and cached state could disagree with the pixels.
    cairo_surface_flush(target);
    unsigned char* base = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const bool fast = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                      image->blue_mask == 0xFF && image->byte_order == LSBFirst;
    for (int row = 0; row < height; ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(base + (y + row) * stride) + x;
        if (fast) {
            const auto* in = reinterpret_cast<const std::uint32_t*>(image->data + row * image->bytes_per_line);
            // At depth 24 the top byte from X carries no meaning, so the alpha is forced to full
            // here.
            for (int col = 0; col < width; ++col) out[col] = in[col] | 0xFF000000u;
            continue;
        }
        for (int col = 0; col < width; ++col) {
            const unsigned long p = XGetPixel(image, col, row);
            out[col] = 0xFF000000u | static_cast<std::uint32_t>(p & 0xFFFFFF);
        }
    }
    cairo_surface_mark_dirty(target);
}

XScreenGrabber::XScreenGrabber(Display* display) : display_(display) {
    int major = 0, minor = 0;
    Bool pixmaps = False;
    shmAvailable_ = XShmQueryVersion(display_, &major, &minor, &pixmaps) == True;
}

XScreenGrabber::~XScreenGrabber() { ReleaseSegment(); }

// Does nothing when no segment is held, so the destructor can call it even if no grab was made.
// XSync has the server let go before the mapping is removed here. The segment was marked for
// removal when it was made, so the last detach frees it.
void XScreenGrabber::ReleaseSegment() {
    if (!image_) return;
    XShmDetach(display_, &segment_);
    XSync(display_, False);
    XDestroyImage(image_);
    shmdt(segment_.shmaddr);
    image_ = nullptr;
    segment_ = XShmSegmentInfo{};
    capacityWidth_ = capacityHeight_ = 0;
}

bool XScreenGrabber::EnsureSegment(int width, int height) {
    if (image_ && width <= capacityWidth_ && height <= capacityHeight_) return true;
    ReleaseSegment();
    const int screen = DefaultScreen(display_);
    // Grown to the whole root once, so later grabs never reallocate.
    const RECT root = RootBounds(display_);
    width = std::max<int>(width, root.right);
    height = std::max<int>(height, root.bottom);
    XImage* image = XShmCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen), ZPixmap,
                                    nullptr, &segment_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!image) return false;
    segment_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
    // This failure leaves shmAvailable_ set, so the next grab tries again; a refused attach below
    // turns sharing off.
    if (segment_.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    segment_.shmaddr = image->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    segment_.readOnly = False;
    XErrorTrap trap;
    const bool attached = XShmAttach(display_, &segment_) == True;
    // The server has to be attached before the segment is marked for removal, since not every
    // system allows attaching to a marked one.
    XSync(display_, False);
    // Marked for removal at once: it goes when both sides detach, even if we crash.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!trap.Succeeded() || !attached) {
        shmdt(segment_.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        segment_ = XShmSegmentInfo{};
        shmAvailable_ = false;  // a remote display: fall back for good
        return false;
    }
    image_ = image;
    capacityWidth_ = width;
    capacityHeight_ = height;
    return true;
}

// Each false return comes before the target is touched, so Grab can go on to GrabPlain with the
// same surface.
bool XScreenGrabber::GrabShared(const RECT& visible, cairo_surface_t* target, const RECT& root) {
    const int w = visible.right - visible.left, h = visible.bottom - visible.top;
    if (!EnsureSegment(w, h)) return false;
    // XShmGetImage fills the whole image: a sub-image of our size over the segment.
    const int savedWidth = image_->width, savedHeight = image_->height;
    image_->width = w;
    image_->height = h;
    XErrorTrap trap;
    const bool ok = XShmGetImage(display_, DefaultRootWindow(display_), image_, visible.left, visible.top, AllPlanes);
    image_->width = savedWidth;
    image_->height = savedHeight;
    if (!trap.Succeeded() || !ok) return false;
    CopyImageInto(image_, w, h, target, visible.left - root.left, visible.top - root.top);
    return true;
}

// The visible rectangle must lie within the root, since X answers a read beyond it with an error;
// Grab's Intersection sees to that.
bool XScreenGrabber::GrabPlain(const RECT& visible, cairo_surface_t* target, const RECT& root) {
    const int w = visible.right - visible.left, h = visible.bottom - visible.top;
    XErrorTrap trap;
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), visible.left, visible.top,
                              static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!trap.Succeeded() || !image) {
        if (image) XDestroyImage(image);
        return false;
    }
    CopyImageInto(image, w, h, target, visible.left - root.left, visible.top - root.top);
    XDestroyImage(image);
    return true;
}

cairo_surface_t* XScreenGrabber::Grab(const RECT& root, const std::vector<RECT>& monitors) {
    if (Empty(root)) return nullptr;
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, root.right - root.left, root.bottom - root.top);
    // Cairo reports failure with an error surface, not null, and that too is passed to destroy.
    if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(target);
        return nullptr;
    }
    cairo_t* cr = cairo_create(target);
    // A new ARGB32 surface is transparent; this leaves the parts off the root opaque black.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // One read of the part of the root the rectangle covers, then black
    // over whatever lies outside every monitor.
    const RECT visible = Intersection(root, RootBounds(display_));
    // A rectangle wholly off the root succeeds as plain black, with no read.
    bool ok = Empty(visible);
    if (!ok && shmAvailable_) ok = GrabShared(visible, target, root);
    if (!ok && !Empty(visible)) ok = GrabPlain(visible, target, root);
    if (!ok) {
        cairo_surface_destroy(target);
        return nullptr;
    }
    const cairo_rectangle_int_t whole{0, 0, root.right - root.left, root.bottom - root.top};
    // Starts as the whole surface and loses each monitor, shifted to surface coordinates.
    // Overlapping monitors do no harm, and an empty list turns everything black.
    cairo_region_t* outside = cairo_region_create_rectangle(&whole);
    for (const RECT& m : monitors) {
        const cairo_rectangle_int_t r{m.left - root.left, m.top - root.top, m.right - m.left, m.bottom - m.top};
        cairo_region_subtract_rectangle(outside, &r);
    }
    cr = cairo_create(target);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int i = 0; i < cairo_region_num_rectangles(outside); ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(outside, i, &r);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_region_destroy(outside);
    return target;
}

}  // namespace platform::gtk
