/*
 * Turns what a drag carries into global memory blocks for drop targets, and reads file lists back
 * out of such blocks. A request first passes CheckRequest, which looks only at what the drag
 * offers; GetData then insists that the drag is complete before MakeBlock copies the contents into
 * a new block, which the caller owns. MakeFileDropBlock writes the CF_HDROP layout that
 * ParseFileList reads for DragQueryFileW. ReleaseStgMedium ends the life of what GetData handed
 * out.
 */
#include "platform/win/drag_drop_data_object.h"

#include "platform/imaging/stream.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/global_memory.h"
#include "platform/win/text.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace platform {

namespace {

// Lets CheckRequest run its usual test on a null drag, which then fails as a format not on offer.
const DragData& Empty() {
    static const DragData none;
    return none;
}

UINT PngFormat() { return RegisterClipboardFormatW(L"PNG"); }

bool Offers(const DragData& data, CLIPFORMAT format) {
    // Format 0 is refused first, so a PngFormat of 0, the Win32 answer for a failed registration,
    // can't match it.
    if (format == 0) return false;
    if (format == CF_HDROP) return data.offersFiles;
    if (format == CF_DIB) return data.offersDib;
    if (format == CF_UNICODETEXT) return data.offersText;
    return format == PngFormat() && data.offersPng;
}

HGLOBAL BlockOf(const void* bytes, std::size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    // A size of 0 returns before the copy, so bytes is not read then.
    if (!block || !size) return block;
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

HGLOBAL TextBlock(const std::wstring& text) {
    auto bytes = WideToUtf16LeBytes(text);
    // Two zero bytes make the UTF-16 terminator: "Hi" takes 4 bytes and becomes a block of 6.
    bytes.insert(bytes.end(), {0, 0});
    return BlockOf(bytes.data(), bytes.size());
}

}  // namespace

DragDataObject* DragDataObject::Create(std::shared_ptr<const DragData> data) { return new DragDataObject(std::move(data)); }

// Changes the contents behind the same object, so a target that kept the pointer from DragEnter
// can get them later. Blocks already handed out are copies and stay as they were.
void DragDataObject::Replace(std::shared_ptr<const DragData> data) { data_ = std::move(data); }

HRESULT DragDataObject::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDataObject) {
        *object = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG DragDataObject::AddRef() { return ++references_; }

ULONG DragDataObject::Release() {
    // The result of the atomic decrement is kept in a local, because the member is gone after the
    // delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

// The order of the tests decides the code: a format not on offer asked for as TYMED_FILE gives
// DV_E_FORMATETC, not DV_E_TYMED.
HRESULT DragDataObject::CheckRequest(const FORMATETC* format) const {
    if (!format) return E_INVALIDARG;
    if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (format->lindex != -1) return DV_E_LINDEX;
    if (!Offers(data_ ? *data_ : Empty(), format->cfFormat)) return DV_E_FORMATETC;
    // tymed is a set of bits: 5 (TYMED_HGLOBAL and TYMED_ISTREAM) passes and gets a global block,
    // 4 alone is refused.
    if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    return S_OK;
}

HRESULT DragDataObject::QueryGetData(FORMATETC* format) { return CheckRequest(format); }

// Call only after CheckRequest has passed: data_ is read without a null test, and a format that
// matches none of the first three is taken for PNG. Null means the offered contents are absent or
// empty, which GetData reports as E_FAIL; a text that is present but empty still gives a block
// with its terminator.
HGLOBAL DragDataObject::MakeBlock(CLIPFORMAT format) const {
    const DragData& data = *data_;
    if (format == CF_HDROP) return data.files.empty() ? nullptr : MakeFileDropBlock(data.files);
    if (format == CF_DIB) return data.dib.empty() ? nullptr : BlockOf(data.dib.data(), data.dib.size());
    if (format == CF_UNICODETEXT) return data.text ? TextBlock(*data.text) : nullptr;
    return data.png.empty() ? nullptr : BlockOf(data.png.data(), data.png.size());
}

HRESULT DragDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (!medium) return E_INVALIDARG;
    if (const HRESULT check = CheckRequest(format); FAILED(check)) return check;
    if (!data_->complete) return E_UNEXPECTED;  // the contents come with the drop
    HGLOBAL block = MakeBlock(format->cfFormat);
    if (!block) return E_FAIL;
    // The medium is written only once the block exists, so a failed call leaves it as it was. With
    // pUnkForRelease null, ReleaseStgMedium frees the block itself.
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

IDataObject* CreateDragDataObject(std::shared_ptr<const DragData> data) { return DragDataObject::Create(std::move(data)); }

HGLOBAL MakeFileDropBlock(const std::vector<std::wstring>& files, POINT point, bool nonClient) {
    std::wstring names;
    for (const std::wstring& file : files) {
        // An empty name would end the list early.
        if (file.empty()) continue;
        names += file;
        names.push_back(L'\0');
    }
    // Ends the list. "/a" and "/b" give 2+1+2+1+1 = 7 characters; with no files this zero stands
    // alone and reads back as an empty list.
    names.push_back(L'\0');
    DROPFILES head;
    head.pFiles = sizeof(DROPFILES);
    head.pt = point;
    head.fNC = nonClient ? TRUE : FALSE;
    head.fWide = TRUE;
    const std::size_t size = sizeof(DROPFILES) + names.size() * sizeof(WCHAR);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) return nullptr;
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(block));
    std::memcpy(bytes, &head, sizeof(head));
    std::memcpy(bytes + sizeof(head), names.data(), names.size() * sizeof(WCHAR));
    GlobalUnlock(block);
    return block;
}

}  // namespace platform

namespace {

// The names of a CF_HDROP block; nothing when its head is not sound.
// Wide names are WCHAR, narrow ones UTF-8; a name running into the end
// of the block without its zero is not taken.
std::vector<std::wstring> ParseFileList(HDROP drop) {
    std::vector<std::uint8_t> bytes;
    if (!platform::CopyGlobalBlock(static_cast<void*>(drop), bytes)) return {};
    if (bytes.size() < sizeof(DROPFILES)) return {};
    DROPFILES head;
    std::memcpy(&head, bytes.data(), sizeof(head));
    // The offset comes from the block: below the head's size it would read the head as names, past
    // the end it would start outside the copy. An offset equal to the size passes and gives no
    // names.
    if (head.pFiles < sizeof(DROPFILES) || head.pFiles > bytes.size()) return {};
    std::vector<std::wstring> names;
    const std::size_t unit = head.fWide ? sizeof(WCHAR) : 1;
    std::size_t at = head.pFiles;
    std::wstring wide;
    std::string narrow;
    for (; at + unit <= bytes.size(); at += unit) {
        WCHAR c = 0;
        if (head.fWide) std::memcpy(&c, bytes.data() + at, sizeof(WCHAR));
        else c = static_cast<WCHAR>(bytes[at]);
        if (c != 0) {
            if (head.fWide) wide.push_back(c);
            else narrow.push_back(static_cast<char>(bytes[at]));
            continue;
        }
        if (wide.empty() && narrow.empty()) break;  // the list's end
        // Narrow bytes are converted only when the name is whole, since one UTF-8 character may
        // span several of them.
        names.push_back(head.fWide ? wide : platform::Utf8ToWide(narrow));
        wide.clear();
        narrow.clear();
    }
    return names;
}

}  // namespace

void ReleaseStgMedium(STGMEDIUM* medium) {
    if (!medium) return;
    if (medium->pUnkForRelease) {
        medium->pUnkForRelease->Release();
    } else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) {
        GlobalFree(medium->hGlobal);
    } else if (medium->tymed == TYMED_GDI && medium->hBitmap) {
        DeleteObject(medium->hBitmap);
    } else if (medium->tymed == TYMED_ISTREAM && medium->pstm) {
        medium->pstm->Release();
    }
    // Emptying the medium makes a second release do nothing.
    medium->tymed = TYMED_NULL;
    medium->hGlobal = nullptr;
    medium->pUnkForRelease = nullptr;
}

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR file, UINT capacity) {
    const std::vector<std::wstring> names = ParseFileList(drop);
    // Must come before the range test, which would answer 0 for this index.
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(names.size());
    if (index >= names.size()) return 0;
    const std::wstring& name = names[index];
    if (!file) return static_cast<UINT>(name.size());
    // Without this, capacity - 1 would wrap to the largest UINT and lift the limit on the copy.
    if (capacity == 0) return 0;
    // A name of 5 characters with capacity 4 copies 3, puts the zero at file[3] and answers 3.
    const std::size_t count = std::min<std::size_t>(name.size(), capacity - 1);
    std::memcpy(file, name.data(), count * sizeof(WCHAR));
    file[count] = 0;
    return static_cast<UINT>(count);
}
