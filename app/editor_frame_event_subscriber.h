#pragma once

// What the panels and the view hear of tool changes. The frame does not own
// its subscribers; a subscriber removes itself before it is destroyed.
class EditorFrameEventSubscriber {
public:
    virtual ~EditorFrameEventSubscriber() = default;
    virtual void OnActiveToolChanged(EditorFrameEventSubscriber* sender) = 0;
    // The flag is the one given to EditorFrame::NotifyToolOptionChanged.
    virtual void OnToolOptionChanged(EditorFrameEventSubscriber* sender, bool flag) = 0;
};
