/*
 * Turns a drop into calls of OnImageDropped, each with one picture and a point in client pixels.
 * CanAccept only asks which formats the data offers; Drop fetches them. It tries the data's own
 * picture formats first and turns to the file list only when none of them gave an image. SetWindow
 * has to come first: it connects this object to the inner drop target and supplies the window that
 * screen points are converted for.
 */
#include "app/view/image_drop_target.h"

#include "app/images/bitmap_conversions.h"
#include "app/images/dropped_files.h"
#include "app/images/image_bytes.h"
#include "app/images/image_file.h"
#include "app/view/clipboard_formats.h"

#include "platform/win/gdi_objects.h"
#include "platform/win/window.h"

#include <cstdint>

namespace {

FORMATETC FormatOf(UINT format, DWORD medium) {
    FORMATETC request;
    request.cfFormat = static_cast<CLIPFORMAT>(format);
    request.ptd = nullptr;
    request.dwAspect = DVASPECT_CONTENT;
    request.lindex = -1;
    request.tymed = medium;
    return request;
}

// The formats a picture may come in, in order of preference.
struct Offer {
    UINT format;
    DWORD medium;
};

// A PNG format id of 0 leaves PNG out of the list; the other four are offered regardless.
std::vector<Offer> AcceptedOffers() {
    std::vector<Offer> offers;
    if (const UINT png = GetPngClipboardFormat()) offers.push_back({png, TYMED_HGLOBAL});
    offers.push_back({CF_BITMAP, TYMED_GDI});
    offers.push_back({CF_DIBV5, TYMED_HGLOBAL});
    offers.push_back({CF_DIB, TYMED_HGLOBAL});
    offers.push_back({CF_HDROP, TYMED_HGLOBAL});
    return offers;
}

// QueryGetData transfers nothing, and any answer other than S_OK counts as not offered.
bool Offers(IDataObject* data, const Offer& offer) {
    FORMATETC request = FormatOf(offer.format, offer.medium);
    return data->QueryGetData(&request) == S_OK;
}

// Releases the medium on every way out.
struct Medium {
    STGMEDIUM medium;
    // Stays false until GetData succeeds, so an unfilled medium is never released.
    bool held = false;
    ~Medium() {
        if (held) ReleaseStgMedium(&medium);
    }
};

// The holder must be a fresh one: filling it twice would lose the first medium without releasing
// it.
bool Fetch(IDataObject* data, const Offer& offer, Medium& holder) {
    if (!Offers(data, offer)) return false;
    FORMATETC request = FormatOf(offer.format, offer.medium);
    holder.held = data->GetData(&request, &holder.medium) == S_OK;
    return holder.held;
}

// Alpha must not be 0. Adding half of alpha rounds to nearest: channel 64 at alpha 128 gives
// (16320 + 64) / 128 = 128. A channel larger than its alpha would pass 255 and is capped.
std::uint8_t Unpremultiply(std::uint8_t channel, std::uint8_t alpha) {
    const unsigned value = (static_cast<unsigned>(channel) * 255 + alpha / 2) / alpha;
    return static_cast<std::uint8_t>(value > 255 ? 255 : value);
}

// Files load as premultiplied pixels; the image holds straight alpha, so
// their transparency survives the way into the editor.
void AttachPremultiplied(CImage& image, HBITMAP bitmap) {
    image.Attach(bitmap);
    if (image.IsNull() || image.GetBPP() != 32 || !image.GetBits()) return;
    auto* top = static_cast<std::uint8_t*>(image.GetBits());
    for (int y = 0; y < image.GetHeight(); ++y) {
        // The pitch is signed: in a bottom-up bitmap the top row lies last in memory and the
        // following rows are at lower addresses.
        std::uint8_t* pixel = top + static_cast<std::ptrdiff_t>(image.GetPitch()) * y;
        for (int x = 0; x < image.GetWidth(); ++x, pixel += 4) {
            const std::uint8_t alpha = pixel[3];
            if (alpha == 255) continue;
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = alpha == 0 ? 0 : Unpremultiply(pixel[channel], alpha);
        }
    }
    image.SetHasAlphaChannel(true);
}

}  // namespace

CImageDropTarget::CImageDropTarget(CImageDropTargetCallback* callback) : imageCallback(callback) {}

void CImageDropTarget::SetWindow(HWND window) {
    targetWindow = window;
    dropTarget.SetWindow(window);
    dropTarget.SetCallback(this);
}

bool CImageDropTarget::CanAccept(IDataObject* data) {
    if (!data) return false;
    for (const Offer& offer : AcceptedOffers())
        if (Offers(data, offer)) return true;
    return false;
}

// A format that is offered but yields no image falls through to the next one. Each pass releases
// its own medium.
bool CImageDropTarget::TakePicture(IDataObject* data, CImage& image) {
    const std::vector<Offer> offers = AcceptedOffers();
    for (const Offer& offer : offers) {
        if (offer.format == CF_HDROP) continue;
        Medium holder;
        if (!Fetch(data, offer, holder)) continue;
        if (offer.format == CF_BITMAP) {
            CopyBitmapToImage(holder.medium.hBitmap, image);
        } else if (offer.format == CF_DIB || offer.format == CF_DIBV5) {
            DibToImage(holder.medium.hGlobal, image);
        } else {
            static_cast<void>(GlobalPngToImage(holder.medium.hGlobal, image));
        }
        if (!image.IsNull()) return true;
    }
    return false;
}

void CImageDropTarget::Drop(IDataObject* data, POINTL point) {
    if (!data || !imageCallback) return;
    // The drop's own point: the pointer may have moved on since.
    POINT client{point.x, point.y};
    // OLE gives the point in screen coordinates.
    if (targetWindow) ::ScreenToClient(targetWindow, &client);
    CImage image;
    if (TakePicture(data, image)) {
        imageCallback->OnImageDropped(image, client.x, client.y);
        return;
    }
    DropFiles(data, client);
}

void CImageDropTarget::DropFiles(IDataObject* data, POINT point) {
    Medium holder;
    if (!Fetch(data, Offer{CF_HDROP, TYMED_HGLOBAL}, holder)) return;
    std::vector<std::wstring> files;
    GetDroppedFiles(static_cast<HDROP>(holder.medium.hGlobal), files);
    int offset = 0;
    for (const std::wstring& path : files) {
        // A file that doesn't load is skipped without using up a step: with three files dropped at
        // (100, 50) and the second unreadable, the pictures land at (100, 50) and (110, 60).
        HBITMAP bitmap = LoadImageFileAsBitmap(path);
        if (!bitmap) continue;
        CImage image;
        AttachPremultiplied(image, bitmap);
        if (image.IsNull()) {
            ::DeleteObject(bitmap);
            continue;
        }
        imageCallback->OnImageDropped(image, point.x + offset, point.y + offset);
        offset += kCascadeStep;
        // The image is lent for the call only. Detach returns null if the callback has already
        // taken the bitmap out, so it is deleted here only while the image still holds it.
        HBITMAP released = image.Detach();
        if (released) ::DeleteObject(released);
    }
}
