#pragma once

// Drops from other programs onto our windows through GTK's drag and drop
// (XDND). A window accepts drops while the layer has a target on it; its
// widget then offers to take files (text/uri-list), pictures (image/png,
// other image types converted to PNG) and text. Each drag becomes the
// backend's drag events: DragEnter, DragOver as it moves, DragLeave when
// it leaves or is cancelled, and Drop once its contents were fetched
// (bounded in time; what did not arrive is left empty). The layer's
// answers go back to the source as the drag's status and, for the drop,
// as its end.
//
// Positions are given to `toScreen` (widget coordinates in GDK's units)
// and come back as the layer's screen pixels.

#include "platform/backend/backend.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkDragContext GdkDragContext;
typedef struct _GtkSelectionData GtkSelectionData;

namespace platform {

class GtkDropBridge {
public:
    using Push = std::function<void(BackendEvent)>;
    using ToScreen = std::function<POINT(GtkWidget* widget, int x, int y)>;

    GtkDropBridge(Push push, ToScreen toScreen);
    ~GtkDropBridge();
    GtkDropBridge(const GtkDropBridge&) = delete;
    GtkDropBridge& operator=(const GtkDropBridge&) = delete;

    // The widget that shows the window; drops are taken while accept holds.
    void SetAccepts(NativeWindowId window, GtkWidget* widget, bool accept);
    // The window is going: its drag, if any, ends unanswered.
    void Forget(NativeWindowId window);
    void Answer(std::uint64_t dragId, DWORD effect);
    void SetFetchDeadline(std::chrono::milliseconds deadline) { fetchDeadline_ = deadline; }

    // GTK's signals, public for the C callbacks.
    bool OnMotion(GtkWidget* widget, GdkDragContext* context, int x, int y, unsigned time);
    void OnLeave(GtkWidget* widget, GdkDragContext* context, unsigned time);
    bool OnDrop(GtkWidget* widget, GdkDragContext* context, int x, int y, unsigned time);
    void OnData(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data, unsigned time);
    void OnLeaveIdle();
    void OnFetchTimeout();

private:
    struct Drag;
    struct Target {
        GtkWidget* widget = nullptr;
        std::vector<unsigned long> handlers;
    };

    NativeWindowId WindowOf(GtkWidget* widget) const;
    BackendEvent EventFor(EventKind kind, const Drag& drag) const;
    void FetchNext();
    void Deliver();
    void EndDrag();

    Push push_;
    ToScreen toScreen_;
    std::map<NativeWindowId, Target> targets_;
    std::unique_ptr<Drag> drag_;
    std::uint64_t nextDragId_ = 1;
    std::chrono::milliseconds fetchDeadline_{3000};
};

}  // namespace platform
