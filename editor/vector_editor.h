#pragma once

#include "editor/bounding_box.h"
#include "editor/callback_interface.h"
#include "editor/canvas.h"
#include "editor/canvas_observer.h"
#include "editor/crop_frame.h"
#include "editor/crop_manager_interface.h"
#include "editor/default_option_maps.h"
#include "editor/edit_controls_manager.h"
#include "editor/editor_lock_interface.h"
#include "editor/generic_editor.h"
#include "editor/hide_callback.h"
#include "editor/history.h"
#include "editor/history_event_handler.h"
#include "editor/keyboard_event.h"
#include "editor/mouse_event.h"
#include "editor/option_command_observer.h"
#include "editor/options_interface.h"
#include "editor/painter.h"
#include "editor/point.h"
#include "editor/scene.h"
#include "editor/scene_cache.h"
#include "editor/scene_observer.h"
#include "editor/surface.h"
#include "editor/telemetry_callback.h"
#include "editor/timer_event.h"
#include "editor/viewport.h"

#include <cairo.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace CairoEditor {

// One open picture with everything that edits it: the canvas, the scene of
// annotations, the preview, selection and creation holders, the history, the
// default styles, the viewport, the cached scene bitmap, the crop frame, the
// in-place text editor and the painter. It knows no window: the host calls it
// and hears from it through CallbackInterface and TelemetryCallback.
// Everything runs on the user-interface thread.
class VectorEditor : public OptionsInterface,
                     public Painter::CursorProvider,
                     public CropManagerInterface,
                     public Viewport::Observer,
                     public CanvasObserver,
                     public SceneObserver,
                     public HistoryEventHandler,
                     public OptionCommandObserver,
                     public CLockInterface,
                     public EditControlsManager::Observer,
                     public HideCallback {
public:
    enum MouseState : int {
        MouseIdle = 0,
        MousePressed = 1,
        MouseCreating = 2,
        MouseEditing = 3,
    };

    // The object bytes of a clipboard copy: a token made for each copy.
    using ObjectToken = std::array<unsigned char, 4>;

    static constexpr double DefaultObjectSize = 64.0;
    // cairo holds no image larger than this on either side.
    static constexpr int MaxCanvasSide = 32767;

    // The host and the telemetry are not owned and must outlive the editor.
    VectorEditor(int width, int height, CallbackInterface* host, TelemetryCallback* telemetry);
    ~VectorEditor() override;
    VectorEditor(const VectorEditor&) = delete;
    VectorEditor& operator=(const VectorEditor&) = delete;

    // OptionsInterface: the default options.
    bool GetOption(const std::string& key, ColorList& value) override;
    bool GetOption(const std::string& key, Color& value) override;
    bool GetOption(const std::string& key, std::string& value) override;
    bool GetOption(const std::string& key, double& value) override;
    bool GetOption(const std::string& key, int& value) override;
    bool GetOption(const std::string& key, bool& value) override;

    // Painter::CursorProvider
    void GetCursor(int cursorKind) override;

    // CropManagerInterface
    void OnCropFrameClick() override;
    bool CropTo(const BoundingBox& rectangle) override;
    // Leaves crop mode without cropping and returns to the previous tool;
    // outside crop mode it only releases a crop object that is still held.
    // The host's Cancel button and the crop object's Escape both end here.
    void CancelCrop() override;

    // Viewport::Observer
    void OnOriginChanged(int x, int y) override;
    void OnClientSizeChanged(int width, int height) override;
    void OnScaleChanged(double scale) override;
    void OnZoomChanging() override {}

    // CanvasObserver
    void OnCanvasImageChanged() override;
    void OnCanvasSizeChanged(int width, int height) override;

    // SceneObserver
    void OnObjectAdded(const std::shared_ptr<DrawObject>& object) override;
    void OnObjectRemoved(const std::shared_ptr<DrawObject>& object) override;
    void OnSceneChanged() override;
    void OnObjectsMoved(const Point& offset) override;

    // HistoryEventHandler
    void OnHistoryEvent(int kind) override;
    void OnHistoryChanged() override {}

    // OptionCommandObserver
    void OnOptionChanged(const std::shared_ptr<DrawObject>& object, const std::string& key) override;

    // CLockInterface: the paint lock.
    void Lock() override { ++lockCount; }
    void Unlock() override { --lockCount; }

    // EditControlsManager::Observer
    void OnEditControlResized() override;
    void OnEditFinished() override;

    // HideCallback
    void RenderHiddenArea(const DrawObject* object, const Point& origin, const Point& unused,
                          Surface& patch) override;

    // Input and objects.
    void OnMouseEvent(const MouseEvent& event);
    void OnKeyboardEvent(const KeyboardEvent& event);
    void DispatchTimerEvent(const TimerEvent& event);
    void SetTool(const std::string& name);
    void FinishEditing();
    bool DeleteSelection();
    bool HasSelection() const;
    void RemoveEmptyObjects();
    void UpdatePreview();
    void SetShiftState(bool down);
    // The factory by tool name; empty for a tool without an object kind.
    // Virtual so that a host (or a test) can add kinds of its own.
    virtual std::shared_ptr<DrawObject> CreateObject(const std::string& tool, const Point& start, const Point& end);

    // Style of the active object (the one being created, else the selected
    // one), recorded for undo; false when there is no active object or it
    // does not know the key. The getters are named apart from the
    // OptionsInterface lookups, which answer the default options.
    bool SetOption(const std::string& key, bool value);
    bool SetOption(const std::string& key, int value);
    bool SetOption(const std::string& key, double value);
    bool SetOption(const std::string& key, const std::string& value);
    bool SetOption(const std::string& key, const char* value) { return SetOption(key, std::string(value)); }
    bool SetOption(const std::string& key, const Color& value);
    bool GetActiveOption(const std::string& key, bool& value);
    bool GetActiveOption(const std::string& key, int& value);
    bool GetActiveOption(const std::string& key, double& value);
    bool GetActiveOption(const std::string& key, std::string& value);
    bool GetActiveOption(const std::string& key, Color& value);
    // Default style of new objects; objects that exist keep theirs.
    void SetDefaultOption(const std::string& key, bool value);
    void SetDefaultOption(const std::string& key, int value);
    void SetDefaultOption(const std::string& key, double value);
    void SetDefaultOption(const std::string& key, const std::string& value);
    void SetDefaultOption(const std::string& key, const char* value) { SetDefaultOption(key, std::string(value)); }
    void SetDefaultOption(const std::string& key, const Color& value);

    // Painting and zoom.
    bool Paint(cairo_t* cr, int x, int y);
    bool GetDirtyRect(int& x, int& y, int& width, int& height);
    bool PaintToSurface(cairo_surface_t* surface, int x, int y);
    bool PaintToSurface(cairo_surface_t* surface, int x, int y, int width, int height);
    bool FillOuterBackground(cairo_surface_t* surface, int x, int y, int width, int height);
    void DrawPicture(const Surface& surface);
    void RenderToSurface(const Surface& surface);
    void SetZoom(double zoom);
    void SetZoomAt(int x, int y, double zoom);
    void ZoomIn();
    void ZoomOut();
    void ResetZoom();
    void ZoomInAt(int x, int y);
    void ZoomOutAt(int x, int y);
    void ZoomToFit();
    void SetScrollPosition(int x, int y);
    void CenterContent(int contentWidth, int contentHeight);
    void EnableCentering() { centerContent = true; }

    // Crop.
    void ApplyCrop();
    void AutoCrop();

    // Clipboard, images and export.
    bool Copy();
    bool CopyWithText(std::string& text);
    bool Cut(std::string& text);
    bool CopyImage();
    void Paste();
    void CancelCropAndPaste();
    bool InsertImage(cairo_surface_t* surface, const Point& point);
    bool InsertPng(const std::vector<unsigned char>& png, const Point& point);
    bool InsertImageAtWindowPoint(cairo_surface_t* surface, int x, int y);
    // The picture as a PNG file with the two text chunks. False, with out
    // empty and the picture still modified, when it cannot be encoded;
    // tooLarge (may be null) then says whether cairo could not hold it.
    [[nodiscard]] bool EncodePng(std::vector<unsigned char>& out, const std::string& software, const std::string& comment,
                   bool* tooLarge);
    bool CanPaste();

    // The picture.
    void LoadPng(const std::vector<unsigned char>& png);
    void LoadPngRegion(const std::vector<unsigned char>& png, int x, int y, int w, int h);
    void SetImage(cairo_surface_t* surface);
    void SetImageRegion(cairo_surface_t* surface, int x, int y, int w, int h);
    void SetWindowRects(const std::vector<BoundingBox>& rectangles);
    void SetDpi(int value);
    void SetBackgroundColor(const Color& color);
    void SetTimerProvider(TimerEvent::ProviderInterface* provider) { timerProvider = provider; }
    void CollectTexts(std::vector<std::string>& texts) const { scene.CollectTexts(texts); }
    // For a new picture in the same editor: ends all editing and forgets the
    // objects and the history.
    void Reset();
    void Invalidate() { MarkChanged(); }
    int GetCanvasWidth() const { return canvas.GetWidth(); }
    int GetCanvasHeight() const { return canvas.GetHeight(); }

    // History observers that the host adds through the editor hear of a
    // Reset too, which empties the history without a push.
    void AddHistoryObserver(HistoryEventHandler* observer);
    void RemoveHistoryObserver(HistoryEventHandler* observer);

    // What the host reads.
    bool IsModified() const { return modified; }
    const std::string& GetCurrentTool() const { return currentTool; }
    unsigned GetUndoCount() const { return history.GetUndoCount(); }
    unsigned GetRedoCount() const { return history.GetRedoCount(); }
    bool Undo() { return history.Undo(); }
    bool Redo() { return history.Redo(); }
    int GetMouseState() const { return mouseState; }
    bool IsCropActive() const { return cropFrame.IsActive(); }
    const std::shared_ptr<DrawObject>& GetSelectedObject() const { return selectionEditor.GetObject(); }
    const std::shared_ptr<DrawObject>& GetCreatedObject() const { return creationEditor.GetObject(); }
    const std::shared_ptr<DrawObject>& GetPreviewObject() const { return previewEditor.GetObject(); }
    Scene& GetScene() { return scene; }
    const Scene& GetScene() const { return scene; }
    History& GetHistory() { return history; }
    Viewport& GetViewport() { return viewport; }
    const Viewport& GetViewport() const { return viewport; }
    Canvas& GetCanvas() { return canvas; }
    const Canvas& GetCanvas() const { return canvas; }
    Painter& GetPainter() { return painter; }
    SceneCache& GetSceneCache() { return sceneCache; }
    CropFrame& GetCropFrame() { return cropFrame; }
    EditControlsManager& GetEditControls() { return editControls; }
    const DefaultOptionMaps& GetDefaultOptions() const { return defaultOptions; }
    const BoundingBox& GetHighlight() const { return highlight; }
    const Point& GetLastMousePoint() const { return lastMousePoint; }
    bool IsShiftDown() const { return shiftDown; }
    int GetDpi() const { return dpi; }
    int GetLockCount() const { return lockCount; }

private:
    // Input.
    void TrackShift(int modifiers);
    void DispatchMouseEvent(const MouseEvent& event);
    void OnIdleEvent(const MouseEvent& event, const Point& point);
    void OnPressedEvent(const MouseEvent& event, const Point& point);
    void OnPressedRelease(const Point& point, double distance);
    void OnCreatingEvent(const MouseEvent& event);
    void OnEditingEvent(const MouseEvent& event, const Point& point);
    void PressAt(const MouseEvent& event, const Point& point);
    bool DispatchKeyboardEvent(const KeyboardEvent& event);
    void SelectObject(const std::shared_ptr<DrawObject>& object);
    bool CreateAndSelect(const Point& start, const Point& end);
    void UpdateCursor(const Point& point);
    bool DetectAutoStroke(const Point& point, Point& start, Point& end);
    void GetDefaultObjectPoints(const Point& point, Point& start, Point& end);
    bool RebuildPreview(const Point& start, const Point& end);
    void ClearPreview();
    void DeselectObject(bool notify);
    std::shared_ptr<DrawObject> GetActiveObject() const;

    // Options.
    template <typename Value>
    bool SetActiveOption(const std::string& key, const Value& value, bool mergeCreated, bool mergeSelected);
    template <typename Value>
    bool ReadActiveOption(const std::string& key, Value& value);
    template <typename Value>
    void StoreDefaultOption(const std::string& key, const Value& value);

    // Painting.
    void MarkChanged();
    void RefreshBackgrounds();
    void RefreshCache();
    void PaintActiveObjects(cairo_t* cr);
    Point GetContentExtent() const;
    void CenterOnContent();
    void ScrollToKeep(const Point& anchor, const Point& windowPoint);
    // Objects whose drawing can't reach `area` (canvas units) are left
    // out; every object is drawn without one.
    void DrawObjectsForExport(cairo_t* context, const BoundingBox* area = nullptr);
    // The picture's rows from `top` down into a band surface.
    static bool DrawPictureBand(void* editor, cairo_surface_t* band, int top);
    void ReattachPainter();

    // Crop.
    void CropCanvas(const BoundingBox& rectangle);
    void SnapCropToHighlight();
    void EndCropMode();

    // Clipboard.
    [[nodiscard]] bool EncodeSurface(const Surface& surface, std::vector<unsigned char>& bytes);
    bool AddImageObject(const std::shared_ptr<DrawObject>& image, const Point& point);
    Point GetClientCentre() const;
    ObjectToken MakeObjectToken();

    Painter painter;
    Point pressPoint;
    int mouseState = MouseIdle;
    std::shared_ptr<DrawObject> copiedObject;
    GenericEditor previewEditor;
    Point lastMousePoint;
    Point previewStart;
    Point previewEnd;
    Point previewAnchor;
    BoundingBox lastHighlight;
    BoundingBox highlight;
    bool shiftDown = false;
    bool cropFrameChanged = false;
    bool optionsChanged = false;
    bool previewFollowsMouse = false;
    GenericEditor selectionEditor;
    GenericEditor creationEditor;
    Scene scene;
    std::string previousTool;
    std::string currentTool;
    double dragThreshold = 3.0;
    DefaultOptionMaps defaultOptions;
    TimerEvent::ProviderInterface* timerProvider = nullptr;
    CallbackInterface* host;
    bool centerContent = true;
    bool modified = false;
    CropFrame cropFrame;
    bool fitPending = false;
    Viewport viewport;
    Canvas canvas;
    SceneCache sceneCache;
    bool clickPending = false;
    bool clickCreated = false;
    int dpi = 96;
    bool autoCropPending = false;
    std::vector<BoundingBox> windowRects;
    BoundingBox imageRegion;
    History history;
    int lockCount = 0;
    TelemetryCallback* telemetryCallback;
    EditControlsManager editControls;
    // The token that the last object copy put on the clipboard.
    ObjectToken copiedToken{};
    std::set<HistoryEventHandler*> historyObservers;
};

}  // namespace CairoEditor
