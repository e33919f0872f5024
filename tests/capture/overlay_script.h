#pragma once

// Plays a list of steps (input a user gives) while a selection overlay or
// a countdown runs its own modal loop: each step runs on a timer of the overlay 10 ms
// after the one before, so that the overlay has handled one step's input
// before the next comes. A new overlay window (after a focus loss) goes on
// with the steps that are left.

#include "capture/selection_overlay.h"
#include "platform/win/timer.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace overlay_script {

inline std::vector<std::function<void(HWND)>>& Steps() {
    static std::vector<std::function<void(HWND)>> steps;
    return steps;
}
inline std::size_t& Next() {
    static std::size_t next = 0;
    return next;
}
inline std::vector<HWND>& Overlays() {
    static std::vector<HWND> overlays;
    return overlays;
}

constexpr UINT_PTR kScriptTimer = 0x5C1;

inline void Step(HWND window, UINT, UINT_PTR, DWORD) {
    if (Next() >= Steps().size()) {
        KillTimer(window, kScriptTimer);
        return;
    }
    Steps()[Next()++](window);
}

inline void Created(HWND overlay) {
    Overlays().push_back(overlay);
    SetTimer(overlay, kScriptTimer, 10, Step);
}

// Installs the steps for the next overlays; Clear() when the test ends.
inline void Play(std::vector<std::function<void(HWND)>> steps) {
    Steps() = std::move(steps);
    Next() = 0;
    Overlays().clear();
    Screenshot::HudWindow::SetCreatedObserver(Created);
}

inline void Clear() {
    Screenshot::HudWindow::SetCreatedObserver(nullptr);
    Steps().clear();
    Next() = 0;
    Overlays().clear();
}

}  // namespace overlay_script
