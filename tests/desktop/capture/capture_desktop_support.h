#pragma once

// What the capture's desktop tests share: other programs' windows of one
// colour, pictures kept beside the screenshots and read back, a driver
// thread that acts once one of our capture windows is really in place, and
// the X side of our managed windows.

#include "desktop_backend_test.h"

#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace desktop {

// A decoded PNG (RGB values, alpha dropped).
class Picture {
public:
    Picture() = default;
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Keeps `png` as <output>/<profile>_<name>.png and decodes it.
    [[nodiscard]] bool Load(const std::vector<std::uint8_t>& png, const std::string& name);
    // Decodes a screenshot file.
    [[nodiscard]] bool LoadFile(const std::filesystem::path& path);
    int Width() const;
    int Height() const;
    std::uint32_t At(int x, int y) const;
    // How many pixels of the rectangle [x0, x1) x [y0, y1) are `colour`.
    int Count(int x0, int y0, int x1, int y1, std::uint32_t colour) const;

private:
    cairo_surface_t* surface_ = nullptr;
};

struct RootRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A top-level window of the desktop as X sees it (root coordinates).
struct XTopLevel {
    XWindow window = 0;
    RootRect rect;
    bool overrideRedirect = false;
    bool viewable = false;
    bool managed = false;    // on the window manager's client list
    bool keptAbove = false;  // _NET_WM_STATE_ABOVE
};

// Whether the window manager keeps a client window above the others.
bool IsKeptAbove(Session& session, XWindow client);

class CaptureDesktopTest : public DesktopBackendTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Another program's window of one colour (0xRRGGBB) with its client
    // area at the root position (x, y); waits until it shows. With `flip`
    // a click turns it into the opposite colour.
    ChildProcess* ShowForeign(const std::string& title, std::uint32_t colour, int x, int y, int width = 400,
                              int height = 300, bool flip = false);

    // Runs `drive` on a thread of its own once a capture overlay covers the
    // whole screen; Escape when none comes, so the capture ends anyway.
    std::thread WhenOverlayShows(std::function<void()> drive);
    std::atomic<bool> overlayMissing_{false};

    // Our capture windows (overlays, countdown) made so far in this test,
    // counted once each has handled its creation (its hooks are in place).
    static int CaptureWindowsMade();
    // The rectangle of the last one, in the program's coordinates, taken
    // right after its creation.
    static RECT LastCaptureWindowRect();

    // Every viewable top-level window of the root that covers `rect`
    // (within `slack` pixels on each side).
    std::vector<XTopLevel> TopLevelsAt(const RootRect& rect, int slack);
    RootRect RootOf(const RECT& r) const;
};

}  // namespace desktop
