#pragma once

#include <memory>
#include <string>
#include <vector>

namespace CairoEditor {

class TextObjectInterface;

// Cursor kinds that the editor's objects ask for through the painter and
// that the host turns into system cursors. Any other value keeps the cursor
// that is shown.
namespace CursorKind {
inline constexpr int Arrow = 0;
inline constexpr int TextBeam = 1;
inline constexpr int Cross = 2;
inline constexpr int Move = 3;
inline constexpr int SizeNorthEastSouthWest = 4;
inline constexpr int SizeNorthWestSouthEast = 5;
inline constexpr int SizeWestEast = 6;
inline constexpr int SizeNorthSouth = 7;
// Over an object that can be dragged.
inline constexpr int MoveOver = 8;
// While an object is being dragged.
inline constexpr int Moving = 9;
inline constexpr int Last = Moving;
}  // namespace CursorKind

using ByteVector = std::vector<unsigned char>;

// Everything the editor core needs from the window that hosts it. Strings are
// UTF-8. The editor keeps a plain pointer; the host must outlive it. Every
// operation but SetClipboard is treated as infallible, and the host may call
// back into the editor from inside any of them.
class CallbackInterface {
public:
    virtual ~CallbackInterface() = default;

    // The selection or creation holder took an object (or became empty, with
    // an empty name); told after OnSelectionChanged.
    virtual void OnObjectSelected(const std::string& typeName) = 0;
    virtual void OnSelectionChanged(const std::string& newTypeName, const std::string& oldTypeName) = 0;
    // An undo or redo changed an option of the selected object.
    virtual void OnOptionChanged(const std::string& key) = 0;
    // The host makes the tool current and then calls the editor's SetTool.
    virtual void RequestTool(const std::string& toolName) = 0;
    // In canvas units of the canvas before the crop.
    virtual void OnCropApplied(int left, int top, int right, int bottom) = 0;
    // Shows the cursor of a CursorKind; other values keep the current cursor.
    virtual void GetCursor(int kind) = 0;
    // Window pixels; the host ignores a zero or negative size.
    virtual void SetContentSize(int width, int height) = 0;
    // The host scrolls there and then tells the editor its new scroll position.
    virtual void SetScrollOrigin(int x, int y) = 0;
    // Fills the three vectors from the clipboard, each empty where its format
    // is absent or the clipboard cannot be read.
    virtual void GetClipboard(ByteVector& png, ByteVector& objects, ByteVector& text) = 0;
    // True when the clipboard holds editor objects, PNG bytes, a bitmap or text.
    virtual bool CanPaste() = 0;
    // Replaces the clipboard with every non-empty part, all together; false
    // when the clipboard did not take them (another program holds it open),
    // so that nobody acts on a copy that did not happen.
    virtual bool SetClipboard(const ByteVector& png, const ByteVector& objects, const ByteVector& text) = 0;
    // A fresh text interface for each call; never null.
    virtual std::unique_ptr<TextObjectInterface> CreateTextObject() = 0;
    // The canvas was grown to fit objects.
    virtual void OnAutoCropApplied() = 0;
    virtual void OnEditorOptionChanged(const std::string& key) = 0;
};

}  // namespace CairoEditor
