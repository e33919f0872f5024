#pragma once

// A headless desktop for the capture tests: monitor layouts with negative
// origins and mixed sizes, and other programs' windows in solid colours.

#include "support/headless_fixture.h"

#include <string>

namespace Screenshot {

inline constexpr std::uint32_t kDesktopColour = 0xFF204060;

class CaptureDesktopTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        backend_->SetDesktopColor(kDesktopColour);
    }
    // A 1280 x 1024 monitor left of a 1920 x 1080 primary one, whose work
    // area leaves 40 pixels for a panel at the bottom.
    void TwoMonitors() {
        backend_->SetMonitors({Monitor({-1280, 0, 0, 1024}, false), Monitor({0, 0, 1920, 1080}, true)});
    }
    static platform::MonitorDescription Monitor(RECT rect, bool primary) {
        platform::MonitorDescription monitor;
        monitor.rect = rect;
        monitor.work = RECT{rect.left, rect.top, rect.right, rect.bottom - 40};
        monitor.primary = primary;
        monitor.name = primary ? L"primary" : L"left";
        return monitor;
    }
    // A window on top of the others whose frame is `frame` and whose
    // invisible borders reach 8 pixels further.
    HWND AddWindow(RECT frame, std::uint32_t colour, const std::wstring& title = L"window") {
        platform::ForeignWindowSpec spec;
        spec.frameBounds = frame;
        spec.rect = RECT{frame.left - 8, frame.top, frame.right + 8, frame.bottom + 8};
        spec.title = title;
        spec.color = colour;
        return AddWindow(spec);
    }
    HWND AddWindow(const platform::ForeignWindowSpec& spec) {
        lastForeign = backend_->AddForeignWindow(spec);
        return FindWindowW(nullptr, spec.title.c_str());
    }
    platform::NativeWindowId lastForeign = 0;
};

}  // namespace Screenshot
