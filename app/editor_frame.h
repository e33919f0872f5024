#pragma once

// The frame as the panels, the view, the tools and the text editor see it,
// so that they can be built and tested without the frame itself.

#include "platform/win/types.h"

#include <string>

class Tool;
class EditorFrameEventSubscriber;

class EditorFrame {
public:
    virtual ~EditorFrame() = default;
    virtual HWND GetWindow() = 0;
    // A global tool or an object adapter; never null once the frame exists.
    virtual Tool* GetActiveTool() = 0;
    // Makes the tool active and applies it to the editor.
    virtual void SetActiveTool(Tool* tool) = 0;
    // The tool is not looked at; panels pass the one they are about to select.
    virtual void FinishEditing(Tool* tool) = 0;
    virtual void OnToolNameChanged(const std::wstring& toolName) = 0;
    // Makes the tool active without telling the editor.
    virtual void SelectToolQuietly(Tool* tool) = 0;
    // Tells every subscriber, in the order they subscribed; sender may be null.
    virtual void NotifyActiveToolChanged(EditorFrameEventSubscriber* sender) = 0;
    virtual void NotifyToolOptionChanged(EditorFrameEventSubscriber* sender, bool flag) = 0;
    // No check for duplicates: a subscriber added twice is told twice.
    virtual void AddSubscriber(EditorFrameEventSubscriber* subscriber) = 0;
    // Removes the first equal entry; an unknown one changes nothing.
    virtual void RemoveSubscriber(EditorFrameEventSubscriber* subscriber) = 0;
    virtual void FinishEditing() = 0;
    // The first global tool with exactly this name, made active; null (and
    // nothing changed) when there is none.
    virtual Tool* SelectToolByName(const std::wstring& toolName) = 0;
    virtual void EnableFrame(bool enable) = 0;
};
