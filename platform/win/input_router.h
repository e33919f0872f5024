#pragma once

// Turns backend events into input messages of the thread that drives the
// backend: runs the low-level hooks, finds the window (capture, the window
// under the pointer, the focus), synthesises double clicks, WM_SETCURSOR,
// mouse activation and WM_MOUSELEAVE, and keeps the key states.

#include "platform/win/message_queue.h"

namespace platform {

struct InputState {
    bool asyncDown[256] = {};
    bool toggled[256] = {};
    POINT pointer;
    HWND pointerWindow = nullptr;  // our window under the pointer, without capture
    HWND trackedLeave = nullptr;   // TrackMouseEvent(TME_LEAVE)
    struct Click {
        int button = 0;
        HWND window = nullptr;
        DWORD time = 0;
        POINT position;
        bool valid = false;
    } lastClick;
};

InputState& Input();

// Bits of MSG::lPrivate on mouse messages: the modifiers at the event.
constexpr DWORD kPrivateShift = 0x01000000;
constexpr DWORD kPrivateControl = 0x02000000;
constexpr DWORD kPrivateAlt = 0x04000000;

void HandleMouseEvent(ThreadQueue& queue, const BackendEvent& event);
void HandleKeyEvent(ThreadQueue& queue, const BackendEvent& event);
void HandleTextEvent(ThreadQueue& queue, const BackendEvent& event);
void HandlePointerLeft(ThreadQueue& queue);
void NoteKeyMessageRetrieved(ThreadQueue& queue, const MSG& message);
// Grabs the pointer while a mouse hook or the capture needs it.
void UpdatePointerGrab();
// Posts WM_MOUSELEAVE to the tracked window when the pointer is elsewhere.
void CheckMouseLeave(HWND nowUnder);

}  // namespace platform
