/*
 * Feeds mouse, keyboard and timer events to the drawn objects and keeps track of which object is
 * being drawn or edited. The handler for a mouse event is picked by mouseState, which goes from
 * idle to pressed on a press, then to creating during a drag or to editing once an object is
 * selected. An object being dragged out lives in creationEditor alone; when finished it joins the
 * scene and, if selected, selectionEditor as well. Points are turned into canvas coordinates once,
 * in OnMouseEvent, before anything else uses them.
 */
#include "editor/draw_object_crop.h"
#include "editor/geometry.h"
#include "editor/vector_editor.h"

namespace CairoEditor {

namespace {

constexpr const char* TextTool = "text";
constexpr const char* CropTool = "crop";

bool IsModifierKey(int key) { return key == KeyCode::Shift || key == KeyCode::Ctrl || key == KeyCode::Alt; }

}  // namespace

// Follows Shift through the modifiers that come with each event. The flag is set before
// UpdatePreview runs, because RebuildPreview builds nothing while it is false.
void VectorEditor::TrackShift(int modifiers) {
    const bool held = (modifiers & ModifierKey::Shift) != 0;
    if (held && !shiftDown) {
        shiftDown = true;
        UpdatePreview();
        MarkChanged();
    } else if (!held && shiftDown) {
        shiftDown = false;
        MarkChanged();
    }
}

void VectorEditor::SetShiftState(bool down) {
    if (down == shiftDown) return;
    shiftDown = down;
    if (down) UpdatePreview();
    MarkChanged();
}

void VectorEditor::OnMouseEvent(const MouseEvent& event) {
    // A repaint that the host runs from inside one of the callbacks below
    // would show a half-handled event.
    ScopedLock lock(*this);
    TrackShift(event.GetModifiers());
    lastMousePoint = viewport.WindowToCanvas(event.GetPosition());
    UpdatePreview();
    const int type = event.GetType();
    // clickPending stays true only until the first event after the press has been handled. A
    // release that follows directly counts as a click; one that comes after a move does not,
    // however short the move.
    if (type == MouseEventType::Press) {
        clickPending = true;
        clickCreated = false;
    }
    // Set by a text that a press placed: the canvas grows for it with the next mouse event, before
    // that event is dispatched.
    if (autoCropPending) {
        AutoCrop();
        autoCropPending = false;
    }
    DispatchMouseEvent(MouseEvent(event.GetButton(), type, lastMousePoint, event.GetModifiers()));
    UpdateCursor(lastMousePoint);
    if (type != MouseEventType::Press) clickPending = false;
    RemoveEmptyObjects();
    UpdatePreview();
    // The gesture ends here, so the next click outside the crop frame may apply the crop again.
    if (type == MouseEventType::Release) {
        AutoCrop();
        cropFrameChanged = false;
    }
}

void VectorEditor::DispatchMouseEvent(const MouseEvent& event) {
    // Until the first paint there is nothing to hit-test or measure with.
    if (!painter.HasContext()) return;
    const Point& point = event.GetPosition();
    switch (mouseState) {
    case MouseIdle:
        OnIdleEvent(event, point);
        break;
    case MousePressed:
        OnPressedEvent(event, point);
        break;
    case MouseCreating:
        OnCreatingEvent(event);
        break;
    case MouseEditing:
        OnEditingEvent(event, point);
        break;
    default:
        mouseState = MouseIdle;
        break;
    }
}

// The pressed state is set before the hit test because SelectObject moves on to editing. Callers
// can therefore read a state that is still pressed as a press on empty canvas.
void VectorEditor::PressAt(const MouseEvent& event, const Point& point) {
    pressPoint = point;
    mouseState = MousePressed;
    // Held here: the object may be released from inside its own handler.
    const std::shared_ptr<DrawObject> hit = scene.HitTest(point);
    if (!hit) return;
    SelectObject(hit);
    hit->OnMouseEvent(event);
}

void VectorEditor::OnIdleEvent(const MouseEvent& event, const Point& point) {
    const int type = event.GetType();
    if (type == MouseEventType::Press) {
        PressAt(event, point);
        if (mouseState == MousePressed && currentTool == TextTool && CreateAndSelect(pressPoint, point)) {
            autoCropPending = true;
        }
    } else if (type == MouseEventType::DoubleClick && currentTool == TextTool) {
        CreateAndSelect(pressPoint, point);
    }
}

// Both points are in canvas units, so dragThreshold is too: at scale 2, a drag of 10 window pixels
// counts as 5.
void VectorEditor::OnPressedEvent(const MouseEvent& event, const Point& point) {
    const double distance = Distance(pressPoint, point);
    switch (event.GetType()) {
    case MouseEventType::Release:
        OnPressedRelease(point, distance);
        break;
    case MouseEventType::Move: {
        // A text needs no drag; the first move after the press places it.
        if (currentTool == TextTool && (clickPending || distance >= dragThreshold)) {
            CreateAndSelect(pressPoint, point);
            break;
        }
        if (distance < dragThreshold) break;
        const std::shared_ptr<DrawObject> object = CreateObject(currentTool, pressPoint, point);
        if (!object) break;
        // Kept out of the scene until OnCreatingEvent finishes it.
        creationEditor.SetObject(object, true);
        object->SetState(DrawObject::Creating);
        mouseState = MouseCreating;
        break;
    }
    case MouseEventType::DoubleClick:
        if (currentTool == TextTool) CreateAndSelect(pressPoint, point);
        break;
    default:
        break;
    }
}

// Ends a press that no move turned into an object. A text click places a text, a long distance
// draws from press to release, and a plain click places an object fitted to a window or of default
// size. Whatever creates nothing falls through to selecting the object under the point.
void VectorEditor::OnPressedRelease(const Point& point, double distance) {
    if (currentTool == TextTool && clickPending) {
        if (!CreateAndSelect(pressPoint, point)) mouseState = MouseIdle;
        return;
    }
    if (distance >= dragThreshold) {
        const std::shared_ptr<DrawObject> object = CreateObject(currentTool, pressPoint, point);
        if (object) {
            object->SetState(DrawObject::Normal);
            scene.Add(object, false);
            MarkChanged();
            mouseState = MouseIdle;
            return;
        }
    } else if (clickPending) {
        Point start;
        Point end;
        if (DetectAutoStroke(pressPoint, start, end)) {
            if (telemetryCallback) telemetryCallback->OnAutoStrokeApplied();
        } else {
            GetDefaultObjectPoints(pressPoint, start, end);
        }
        if (CreateAndSelect(start, end)) {
            // The state is now editing, and this flag makes OnEditingEvent ignore events until the
            // next press resets it.
            clickCreated = true;
            return;
        }
        // A tool without an object kind: the click selects, as any other
        // release does, instead of leaving the machine pressed for good.
    }
    const std::shared_ptr<DrawObject> hit = scene.HitTest(point);
    if (!hit) {
        mouseState = MouseIdle;
        return;
    }
    SelectObject(hit);
}

// The object handles its own drag. A release, or an event it refuses, forces it to the selected
// state, and the state it then has decides whether it rests in the scene, becomes the selection or
// goes on being drawn.
void VectorEditor::OnCreatingEvent(const MouseEvent& event) {
    clickPending = false;
    const std::shared_ptr<DrawObject> object = creationEditor.GetObject();
    if (!object) {
        mouseState = MouseIdle;
        MarkChanged();
        return;
    }
    const bool taken = object->OnMouseEvent(event);
    if (!taken || event.GetType() == MouseEventType::Release) object->SetState(DrawObject::Selected);
    const int state = object->GetState();
    if (state == DrawObject::Normal) {
        scene.Add(object, false);
        creationEditor.SetObject(nullptr, true);
        mouseState = MouseIdle;
        AutoCrop();
        MarkChanged();
    } else if (state == DrawObject::Selected) {
        mouseState = MouseEditing;
        // The object must leave creationEditor before AutoCrop: CropCanvas moves the scene and the
        // created object separately, and one held in both places would shift twice.
        scene.Add(object, false);
        creationEditor.SetObject(nullptr, true);
        selectionEditor.SetObject(object, true);
        AutoCrop();
        MarkChanged();
    }
}

void VectorEditor::OnEditingEvent(const MouseEvent& event, const Point& point) {
    // The object that a click placed ignores the rest of that click.
    if (clickCreated) return;
    // A press that ends editing must not count as a click as well. Otherwise its release would
    // place a new object in OnPressedRelease; as it is, only a drag past the threshold draws one,
    // and a short click just selects or deselects.
    clickPending = false;
    const std::shared_ptr<DrawObject> object = selectionEditor.GetObject();
    // RemoveEmptyObjects can clear the selection without touching mouseState; the state is put
    // right here.
    if (!object) {
        mouseState = MouseIdle;
        MarkChanged();
        return;
    }
    if (object->OnMouseEvent(event)) return;
    // The state first: leaving the selected state commits an open text, and
    // the holder ignores reports that come after it let go.
    object->SetState(DrawObject::Normal);
    if (selectionEditor.GetObject() == object) selectionEditor.SetObject(nullptr, true);
    mouseState = MouseIdle;
    MarkChanged();
    // The press that left the object also starts the next gesture, so another object can be picked
    // with the same press.
    if (event.GetType() == MouseEventType::Press) PressAt(event, point);
}

void VectorEditor::DeselectObject(bool notify) {
    const std::shared_ptr<DrawObject> selected = selectionEditor.GetObject();
    if (!selected) return;
    selected->SetState(DrawObject::Normal);
    // Cleared only if it still holds the same object, so that a selection made during the state
    // change survives.
    if (selectionEditor.GetObject() == selected) selectionEditor.SetObject(nullptr, notify);
}

void VectorEditor::SelectObject(const std::shared_ptr<DrawObject>& object) {
    if (!object) return;
    const std::shared_ptr<DrawObject> previous = selectionEditor.GetObject();
    if (previous && previous != object) previous->SetState(DrawObject::Normal);
    selectionEditor.SetObject(object, true);
    object->SetState(DrawObject::Selected);
    // Drawn last, on top; this is no change of the scene.
    scene.BringToFront(object);
    mouseState = MouseEditing;
    RefreshBackgrounds();
    MarkChanged();
}

// Returns false, with the old selection untouched, when the tool has no object kind. It does not
// grow the canvas itself: that is left to AutoCrop in OnMouseEvent, on release or through
// autoCropPending.
bool VectorEditor::CreateAndSelect(const Point& start, const Point& end) {
    const std::shared_ptr<DrawObject> object = CreateObject(currentTool, start, end);
    if (!object) return false;
    const std::shared_ptr<DrawObject> previous = selectionEditor.GetObject();
    if (previous) previous->SetState(DrawObject::Normal);
    selectionEditor.SetObject(object, true);
    object->SetState(DrawObject::Selected);
    scene.Add(object, false);
    mouseState = MouseEditing;
    MarkChanged();
    return true;
}

// The first to claim the cursor wins: the selected object, the one being drawn, then the scene,
// with the cross as the fallback.
void VectorEditor::UpdateCursor(const Point& point) {
    const std::shared_ptr<DrawObject> selected = selectionEditor.GetObject();
    if (selected && selected->UpdateCursor(point)) return;
    const std::shared_ptr<DrawObject> created = creationEditor.GetObject();
    if (created && created->UpdateCursor(point)) return;
    if (scene.SetCursorIfOver(point, this)) return;
    GetCursor(CursorKind::Cross);
}

// Enter and Escape close a crop first and are then still dispatched like other keys. A modifier
// key on its own never grows the canvas.
void VectorEditor::OnKeyboardEvent(const KeyboardEvent& event) {
    TrackShift(event.GetModifiers());
    if (currentTool == CropTool) {
        if (event.GetKey() == KeyCode::Enter) ApplyCrop();
        else if (event.GetKey() == KeyCode::Escape) CancelCrop();
    }
    DispatchKeyboardEvent(event);
    RemoveEmptyObjects();
    if (!IsModifierKey(event.GetKey())) AutoCrop();
}

bool VectorEditor::DispatchKeyboardEvent(const KeyboardEvent& event) {
    const std::shared_ptr<DrawObject> object = GetActiveObject();
    if (!object || !object->OnKeyboardEvent(event)) return false;
    MarkChanged();
    return true;
}

void VectorEditor::DispatchTimerEvent(const TimerEvent& event) {
    const std::shared_ptr<DrawObject> object = selectionEditor.GetObject();
    if (object) object->OnTimerEvent(event);
    RemoveEmptyObjects();
}

void VectorEditor::SetTool(const std::string& name) {
    if (name == currentTool) return;
    // Open text is committed and empty objects are dropped while the old tool is still current.
    editControls.Commit();
    RemoveEmptyObjects();
    // ApplyCrop and CancelCrop return to this tool: going from rectangle to crop and applying
    // gives rectangle again.
    previousTool = currentTool;
    currentTool = name;
    if (name == CropTool) {
        const std::shared_ptr<DrawObject> previous = selectionEditor.GetObject();
        if (previous) previous->SetState(DrawObject::Normal);
        // Attaches itself to the frame, which then covers the whole canvas.
        const auto crop = std::make_shared<DrawObjectCrop>(&painter, &cropFrame);
        // The crop object is held by the selection only and never joins the scene.
        selectionEditor.SetObject(crop, true);
        mouseState = MouseEditing;
        cropFrame.SetActive(true);
    } else {
        DeselectObject(true);
    }
    MarkChanged();
    AutoCrop();
}

// Brings the editor to rest while keeping the work: a half-drawn object goes into the scene, where
// DeleteSelection would drop it. Empty objects are removed last, once the state changes above have
// had their effect.
void VectorEditor::FinishEditing() {
    DeselectObject(true);
    const std::shared_ptr<DrawObject> created = creationEditor.GetObject();
    if (created) {
        created->SetState(DrawObject::Normal);
        scene.Add(created, false);
        creationEditor.SetObject(nullptr, true);
    }
    mouseState = MouseIdle;
    RemoveEmptyObjects();
    MarkChanged();
}

// An object being drawn is simply let go, as it never was in the scene. The crop object is left
// alone, and the result tells whether there was anything to delete.
bool VectorEditor::DeleteSelection() {
    mouseState = MouseIdle;
    bool deleted = false;
    const std::shared_ptr<DrawObject> created = creationEditor.GetObject();
    if (created) {
        created->SetState(DrawObject::Normal);
        creationEditor.SetObject(nullptr, true);
        deleted = true;
    }
    const std::shared_ptr<DrawObject> selected = selectionEditor.GetObject();
    if (selected && selected->GetTypeName() != CropTool) {
        // The state first: it commits an open text, whose record must come
        // before the removal, not undo it afterwards. A text that the commit
        // emptied is dropped as every empty object is, without a step.
        selected->SetState(DrawObject::Normal);
        if (selected->HasContent()) scene.Remove(selected, false);
        if (selectionEditor.GetObject() == selected) selectionEditor.SetObject(nullptr, true);
        RemoveEmptyObjects();
        MarkChanged();
        return true;
    }
    return deleted;
}

// Uses the same conditions as DeleteSelection, so it tells beforehand whether that would find
// something.
bool VectorEditor::HasSelection() const {
    if (creationEditor.GetObject()) return true;
    const std::shared_ptr<DrawObject>& selected = selectionEditor.GetObject();
    return selected && selected->GetTypeName() != CropTool;
}

void VectorEditor::RemoveEmptyObjects() {
    scene.RemoveEmptyObjects();
    // The selection is checked separately, or it would hold on to an object that the scene has
    // dropped.
    const std::shared_ptr<DrawObject> selected = selectionEditor.GetObject();
    if (selected && !selected->HasContent()) {
        selectionEditor.SetObject(nullptr, true);
        MarkChanged();
    }
}

}  // namespace CairoEditor
