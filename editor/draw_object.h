#pragma once

#include "editor/bounding_box.h"
#include "editor/color.h"
#include "editor/keyboard_event.h"
#include "editor/mouse_event.h"
#include "editor/point.h"
#include "editor/timer_event.h"

#include <memory>
#include <string>
#include <vector>

namespace CairoEditor {

class PainterInterface;

// The base of every annotation on the picture. It fixes the protocol between
// the editor and the kinds: drawing through the painter, hit tests, mouse
// drags, arrow keys, clones, style by option key, and change reports that the
// holder turns into undoable commands. Coordinates are canvas units.
class DrawObject {
public:
    enum State : int {
        Normal = 0,
        // Being dragged out by the creation tool; every kind starts here.
        Creating = 1,
        // Edit markers are laid out, drawn and counted in the dirty bounds.
        Selected = 2,
    };

    // Why the control points changed, as EndPointsChange reports it.
    enum PointsChangeReason : int {
        MouseDrag = 0,
        ArrowKeys = 3,
        WidthChange = 4,
    };

    // Where an object reports the changes that become history commands.
    class ChangesRecorder {
    public:
        virtual ~ChangesRecorder() = default;
        // Texts are UTF-8; answers whether the two texts were equal.
        virtual bool RecordTextChange(const std::string& oldText, const std::string& newText) = 0;
        // The control points before a change, then after it.
        virtual void BeginPointsChange(const std::vector<Point>& points) = 0;
        virtual void EndPointsChange(const std::vector<Point>& points, int reason) = 0;
    };

    // What a visitor may do with a text object: the text kind hands itself
    // over through this, so that the core reads and writes texts without
    // depending on the kind.
    class TextContent {
    public:
        virtual std::string GetText() const = 0;
        virtual void SetText(const std::string& text) = 0;

    protected:
        ~TextContent() = default;
    };

    // Finds out what kind an object is without a cast. Only the text kind
    // dispatches (to VisitText); everything answers false by default.
    class Visitor {
    public:
        // No kind dispatches here; kept for kinds to come.
        virtual bool Visit(DrawObject& object);
        virtual bool VisitText(TextContent& text);

    protected:
        // Visitors live on the stack of whoever asks; never deleted through this.
        ~Visitor() = default;
    };

    explicit DrawObject(PainterInterface* painter);
    virtual ~DrawObject();
    DrawObject& operator=(const DrawObject&) = delete;

    // Replaces the geometry by points that GetControlPoints produced.
    virtual void SetControlPoints(const std::vector<Point>& points) = 0;
    virtual std::vector<Point> GetControlPoints() const = 0;
    const BoundingBox& GetBounds() const { return bounds; }
    const BoundingBox& GetDirtyBounds() const { return dirtyBounds; }
    // True when the object re-rendered what lies under it (the editor repaints).
    virtual bool RefreshBackground() { return false; }
    virtual void OnDpiChanged() {}
    virtual bool HitTest(const Point& point) = 0;
    virtual void Draw() = 0;
    virtual void DrawMarkers() = 0;
    // True when the object took the event.
    virtual bool OnMouseEvent(const MouseEvent& event) = 0;
    virtual bool Move(const Point& offset) = 0;
    // An independent copy with fresh markers and no recorder; may be empty
    // for kinds that cannot be copied.
    virtual std::shared_ptr<DrawObject> Clone() const = 0;
    virtual bool ReservedQuery() { return false; }
    virtual bool OnKeyboardEvent(const KeyboardEvent& event) {
        (void)event;
        return false;
    }
    virtual bool OnTimerEvent(const TimerEvent& event) {
        (void)event;
        return false;
    }
    // The editor removes objects without content.
    virtual bool HasContent() { return true; }
    // True when the point is on the object and a cursor was chosen for it.
    virtual bool UpdateCursor(const Point& point) {
        (void)point;
        return false;
    }
    virtual bool Accept(Visitor& visitor) {
        (void)visitor;
        return false;
    }

    // A kind answers true only for its own keys and value kinds; anything
    // else is answered false and changes nothing.
    virtual bool SetOption(const std::string& key, const ColorList& value);
    virtual bool SetOption(const std::string& key, const Color& value);
    virtual bool SetOption(const std::string& key, const std::string& value);
    virtual bool SetOption(const std::string& key, double value);
    virtual bool SetOption(const std::string& key, int value);
    virtual bool SetOption(const std::string& key, bool value);
    virtual bool GetOption(const std::string& key, ColorList& value);
    virtual bool GetOption(const std::string& key, Color& value);
    virtual bool GetOption(const std::string& key, std::string& value);
    virtual bool GetOption(const std::string& key, double& value);
    virtual bool GetOption(const std::string& key, int& value);
    virtual bool GetOption(const std::string& key, bool& value);
    // Both SetOption overloads of C strings and string literals would
    // otherwise pick the bool one.
    bool SetOption(const std::string& key, const char* value) { return SetOption(key, std::string(value)); }

    // Told before the state changes; answers whether the change is accepted.
    virtual bool OnStateChange(int newState) = 0;
    // A command took the object out of the scene, or put it back.
    virtual void OnWithdrawn() {}
    virtual void OnReinserted() {}

    int GetState() const { return state; }
    // False, and the object is not asked, when the state is the current one;
    // false when the object refuses.
    bool SetState(int newState);
    void SetPreview(bool isPreview) { preview = isPreview; }
    bool IsPreview() const { return preview; }
    void SetChangesRecorder(ChangesRecorder* changesRecorder) { recorder = changesRecorder; }
    ChangesRecorder* GetChangesRecorder() const { return recorder; }
    // Paired calls: each runs its hook only when the other ran last.
    void Reinsert();
    void Withdraw();
    bool IsReinserted() const { return reinserted; }

    // Set by every change that needs a repaint; the editor clears it once
    // the object is painted.
    bool IsChanged() const { return changed; }
    void SetChanged(bool value = true) { changed = value; }
    void ClearChanged() { changed = false; }
    const std::string& GetTypeName() const { return typeName; }
    PainterInterface* GetPainter() const { return painter; }

protected:
    // For Clone: copies geometry, style and state, never the preview flag,
    // the recorder or the reinserted flag.
    DrawObject(const DrawObject& other);

    // The colour to draw the main colour with: previews are drawn translucent.
    Color GetDrawColor(const Color& color) const;

    void ReportBeginPointsChange() const;
    void ReportEndPointsChange(int reason) const;

    static constexpr double PreviewAlpha = 0.7;

    PainterInterface* painter;
    BoundingBox bounds;
    BoundingBox dirtyBounds;
    int state = Creating;
    bool changed = false;
    std::string typeName;
    bool preview = false;
    ChangesRecorder* recorder = nullptr;
    bool reinserted = false;
};

using DrawObjectPtr = std::shared_ptr<DrawObject>;

}  // namespace CairoEditor
