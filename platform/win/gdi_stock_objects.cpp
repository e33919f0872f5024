/*
 * Creates stock brushes, pens, fonts and the default bitmap on first request and hands out the
 * same handle from then on. GetStockObject checks the program's index, StockHandle looks in a
 * table guarded by a mutex, and MakeStockObject builds what is missing. RegisterStockObject marks
 * an object as stock before it gets a handle. StockSelection serves code that needs the object
 * along with its handle.
 */
#include "platform/win/gdi_stock_objects.h"

#include "platform/win/error.h"
#include "platform/win/gdi_bitmap_object.h"
#include "platform/win/gdi_brush_pen_object.h"
#include "platform/win/gdi_font_object.h"
#include "platform/win/gdi_brush_pen.h"

#include <cwchar>
#include <map>
#include <mutex>

namespace platform {
namespace {

LOGFONTW StockLogFont(const wchar_t* face, LONG height, LONG weight) {
    LOGFONTW font;
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

std::shared_ptr<GdiObject> MakeStockObject(StockObjectIndex index) {
    switch (index) {
    case StockObjectIndex::WhiteBrush: return BrushObject::Solid(0xFFFFFF);
    case StockObjectIndex::LtGrayBrush: return BrushObject::Solid(0xC0C0C0);
    case StockObjectIndex::GrayBrush: return BrushObject::Solid(0x808080);
    case StockObjectIndex::DkGrayBrush: return BrushObject::Solid(0x404040);
    case StockObjectIndex::BlackBrush: return BrushObject::Solid(0x000000);
    case StockObjectIndex::NullBrush: return BrushObject::Null();
    case StockObjectIndex::WhitePen: return PenObject::Create(PS_SOLID, 0, 0xFFFFFF, false);
    case StockObjectIndex::BlackPen: return PenObject::Create(PS_SOLID, 0, 0x000000, false);
    case StockObjectIndex::NullPen: return PenObject::Create(PS_NULL, 0, 0x000000, false);
    // The classic bold system font and the 8-point dialog font at 96 dpi.
    case StockObjectIndex::SystemFont: return std::make_shared<FontObject>(StockLogFont(L"System", 16, FW_BOLD));
    case StockObjectIndex::DefaultGuiFont:
        // A negative height measures the characters without internal leading: 8 * 96 / 72 = 10.67,
        // rounded to 11. The positive 16 above is a full cell height.
        return std::make_shared<FontObject>(StockLogFont(L"MS Shell Dlg", -11, FW_NORMAL));
    case StockObjectIndex::DefaultBitmap: return BitmapObject::CreateDevice(1, 1, 1);
    }
    return nullptr;
}

struct StockTable {
    std::mutex mutex;
    std::map<StockObjectIndex, HGDIOBJ> handles;
};

StockTable& Stock() {
    // Never deleted, so stock handles can still be asked for while static objects are being
    // destroyed at exit.
    static StockTable* table = new StockTable;
    return *table;
}

}  // namespace

// Guards the cast in GetStockObject. DefaultBitmap has no constant in this list, and a new stock
// object needs a case both here and in MakeStockObject.
bool IsKnownStockIndex(int index) {
    switch (index) {
    case WHITE_BRUSH: case LTGRAY_BRUSH: case GRAY_BRUSH: case DKGRAY_BRUSH: case BLACK_BRUSH:
    case NULL_BRUSH: case WHITE_PEN: case BLACK_PEN: case NULL_PEN: case SYSTEM_FONT: case DEFAULT_GUI_FONT:
        return true;
    default: return false;
    }
}

HGDIOBJ RegisterStockObject(std::shared_ptr<GdiObject> object) {
    if (!object) return nullptr;
    // Marking comes first, so no other thread can find the handle while the object still counts as
    // an ordinary one.
    object->MarkStock();
    return RegisterGdiObject(std::move(object));
}

HGDIOBJ StockHandle(StockObjectIndex index) {
    StockTable& table = Stock();
    // Held through creation, so two threads asking at once get one object. The mutex is not
    // recursive: nothing called from here may ask for another stock handle.
    std::lock_guard lock(table.mutex);
    auto found = table.handles.find(index);
    if (found != table.handles.end()) return found->second;
    HGDIOBJ handle = RegisterStockObject(MakeStockObject(index));
    table.handles.emplace(index, handle);
    return handle;
}

SelectionRef StockSelection(StockObjectIndex index) {
    HGDIOBJ handle = StockHandle(index);
    // StockHandle has released the table's lock by now, so the object lookup runs outside it.
    return SelectionRef(handle, LookupGdiObject(handle));
}

}  // namespace platform

HGDIOBJ GetStockObject(int index) {
    if (!platform::IsKnownStockIndex(index)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return platform::StockHandle(static_cast<platform::StockObjectIndex>(index));
}
