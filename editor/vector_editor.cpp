/*
 * Wires the parts of one open picture together and carries reports between them. The constructor
 * registers the editor with the viewport, canvas, scene, history and edit controls, so their
 * changes come back as callbacks, which become undo commands, host or telemetry calls, or a stale
 * scene cache. MarkChanged sets both the cache's dirty state and the modified flag; the image
 * loaders put the flag back afterwards. The loaders also set imageRegion, which SetWindowRects
 * reads, so a region is loaded before its window rectangles are set.
 */
#include "editor/vector_editor.h"

#include "editor/add_command.h"
#include "editor/remove_command.h"
#include "editor/scene_text_visitors.h"

#include <cmath>

namespace CairoEditor {

VectorEditor::VectorEditor(int width, int height, CallbackInterface* hostWindow, TelemetryCallback* telemetry)
    : host(hostWindow), viewport(width, height), canvas(width, height), telemetryCallback(telemetry),
      editControls(&viewport) {
    painter.SetCursorProvider(this);
    painter.SetDpi(dpi);
    selectionEditor.SetHost(host);
    // Only the selection holder gets the history.
    selectionEditor.SetHistory(&history, &scene);
    // The new object is recorded by its add command, not by its drag.
    creationEditor.SetHost(host);
    cropFrame.Init(this, &canvas, &viewport);
    viewport.AddObserver(this);
    editControls.SetObserver(this);
    // Tells the host the first content size at once.
    canvas.SetObserver(this);
    scene.SetObserver(this);
    history.AddObserver(this);
}

VectorEditor::~VectorEditor() {
    // Objects may reach the edit controls, the painter or this editor while
    // they go; they go now, while all of those still exist.
    scene.SetObserver(nullptr);
    // With the observer already gone, nothing reported during the clearing can reach
    // OnObjectRemoved and push a new command.
    scene.Clear();
    history.RemoveObserver(this);
    history.Clear();
    selectionEditor.SetHost(nullptr);
    creationEditor.SetHost(nullptr);
    selectionEditor.SetObject(nullptr, false);
    creationEditor.SetObject(nullptr, false);
    previewEditor.SetObject(nullptr, false);
    copiedObject.reset();
    canvas.SetObserver(nullptr);
    viewport.RemoveObserver(this);
    cropFrame.Clear();
}

bool VectorEditor::GetOption(const std::string& key, ColorList& value) { return defaultOptions.Find(key, value); }
bool VectorEditor::GetOption(const std::string& key, Color& value) { return defaultOptions.Find(key, value); }
bool VectorEditor::GetOption(const std::string& key, std::string& value) { return defaultOptions.Find(key, value); }
bool VectorEditor::GetOption(const std::string& key, double& value) { return defaultOptions.Find(key, value); }
bool VectorEditor::GetOption(const std::string& key, int& value) { return defaultOptions.Find(key, value); }
bool VectorEditor::GetOption(const std::string& key, bool& value) { return defaultOptions.Find(key, value); }

void VectorEditor::GetCursor(int cursorKind) {
    // The host may be null, in which case the request is dropped.
    if (host) host->GetCursor(cursorKind);
}

void VectorEditor::OnCanvasImageChanged() {
    RefreshBackgrounds();
    MarkChanged();
}

void VectorEditor::OnObjectAdded(const std::shared_ptr<DrawObject>& object) {
    if (!object) return;
    if (telemetryCallback) telemetryCallback->OnObjectCreated(object);
    std::string text;
    GetTextVisitor visitor(&text);
    // Accept tells whether the object is a text and, if so, the visitor fills in its string. A
    // shape also leaves the string empty, so both results are needed below: a shape is pushed, a
    // text "abc" is pushed, a text "" is not. Telemetry has heard of all three by then.
    const bool isText = object->Accept(visitor);
    // An empty text is recorded once its first text is committed.
    if (!isText || !text.empty()) history.Push(std::make_shared<AddCommand>(&scene, &selectionEditor, object), true);
}

void VectorEditor::OnObjectRemoved(const std::shared_ptr<DrawObject>& object) {
    if (!object) return;
    history.Push(std::make_shared<RemoveCommand>(&scene, &selectionEditor, object), false);
}

void VectorEditor::OnSceneChanged() {
    RefreshBackgrounds();
    MarkChanged();
}

void VectorEditor::OnObjectsMoved(const Point& offset) {
    for (BoundingBox& rect : windowRects) {
        if (!rect.IsValid()) continue;
        // The old fraction is dropped towards zero before the offset is added: a left edge of 10.7
        // moved by -3 becomes 7, and -2.6 moved by 5 becomes 3. A fraction in the offset itself is
        // kept.
        rect = BoundingBox(std::trunc(rect.left) + offset.x, std::trunc(rect.top) + offset.y,
                           std::trunc(rect.right) + offset.x, std::trunc(rect.bottom) + offset.y);
    }
}

void VectorEditor::OnHistoryEvent(int kind) {
    if (kind == BeforeRedo || kind == BeforeUndo) MarkChanged();
}

void VectorEditor::OnOptionChanged(const std::shared_ptr<DrawObject>& object, const std::string& key) {
    // An undo or redo can touch an object that is not selected; the host hears only about the
    // selected one.
    if (host && object && object == selectionEditor.GetObject()) host->OnOptionChanged(key);
}

void VectorEditor::OnEditFinished() { AutoCrop(); }

void VectorEditor::LoadPng(const std::vector<unsigned char>& png) {
    // Loading can come back through OnCanvasImageChanged, which sets the flag. Saving and
    // restoring it keeps a load from counting as an edit, while earlier edits still count.
    const bool wasModified = modified;
    imageRegion = BoundingBox();
    canvas.LoadPng(png);
    modified = wasModified;
    sceneCache.SetDirty();
}

void VectorEditor::LoadPngRegion(const std::vector<unsigned char>& png, int x, int y, int w, int h) {
    const bool wasModified = modified;
    // The sum is made in double because x + w could overflow an int. With x = 100 and w = 50 the
    // right edge is 150.
    imageRegion = BoundingBox(x, y, static_cast<double>(x) + w, static_cast<double>(y) + h);
    canvas.LoadPngRegion(png, x, y, w, h);
    modified = wasModified;
    sceneCache.SetDirty();
}

void VectorEditor::SetImage(cairo_surface_t* surface) {
    const bool wasModified = modified;
    imageRegion = BoundingBox();
    canvas.SetImage(surface);
    modified = wasModified;
    sceneCache.SetDirty();
}

void VectorEditor::SetImageRegion(cairo_surface_t* surface, int x, int y, int w, int h) {
    const bool wasModified = modified;
    imageRegion = BoundingBox(x, y, static_cast<double>(x) + w, static_cast<double>(y) + h);
    canvas.SetImageRegion(surface, x, y, w, h);
    modified = wasModified;
    sceneCache.SetDirty();
}

void VectorEditor::SetWindowRects(const std::vector<BoundingBox>& rectangles) {
    windowRects = rectangles;
    if (!imageRegion.IsValid() || imageRegion.IsEmpty()) return;
    // Moves the rectangles so that the region's top left corner becomes the origin: with a region
    // starting at (200, 100), a window at (250, 130) ends up at (50, 30). Without a usable region
    // they stay as given.
    const Point shift(-imageRegion.left, -imageRegion.top);
    for (BoundingBox& rect : windowRects) {
        if (rect.IsValid()) rect.Offset(shift);
    }
}

void VectorEditor::SetDpi(int value) {
    if (value == dpi) return;
    dpi = value;
    // The painter must have the new density first, since rebuilt markers take theirs from it.
    painter.SetDpi(value);
    // Keep the objects alive while they rebuild their markers.
    const std::shared_ptr<DrawObject> selected = selectionEditor.GetObject();
    const std::shared_ptr<DrawObject> created = creationEditor.GetObject();
    if (selected) selected->OnDpiChanged();
    if (created) created->OnDpiChanged();
    scene.NotifyDpiChanged();
    MarkChanged();
}

void VectorEditor::SetBackgroundColor(const Color& color) { canvas.SetOuterColor(color); }

void VectorEditor::RefreshBackgrounds() {
    if (scene.RefreshBackgrounds()) MarkChanged();
}

void VectorEditor::MarkChanged() {
    sceneCache.SetDirty();
    modified = true;
}

void VectorEditor::Reset() {
    // Crop mode first: its object must not survive into the new picture.
    if (cropFrame.IsActive()) CancelCrop();
    FinishEditing();
    history.Clear();
    scene.Clear();
    // Clearing tells nobody; the undo and redo buttons must follow.
    const std::set<HistoryEventHandler*> observers = historyObservers;
    // Walks a copy because an observer may add or remove observers while it is being told, which
    // could invalidate an iterator into the live set. The lookup skips one that an earlier call
    // has just removed and that may no longer exist.
    for (HistoryEventHandler* observer : observers) {
        if (historyObservers.count(observer)) observer->OnHistoryChanged();
    }
}

void VectorEditor::AddHistoryObserver(HistoryEventHandler* observer) {
    if (!observer) return;
    // The pointer is not owned, so the observer has to be removed before it is destroyed.
    historyObservers.insert(observer);
    history.AddObserver(observer);
}

void VectorEditor::RemoveHistoryObserver(HistoryEventHandler* observer) {
    historyObservers.erase(observer);
    history.RemoveObserver(observer);
}

bool VectorEditor::CanPaste() { return host && host->CanPaste(); }

}  // namespace CairoEditor
