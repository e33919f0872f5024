/*
 * Checks the arithmetic of the viewport and the calls it makes to its observers. A canvas point is
 * multiplied by the zoom and then shifted by the origin, and the expected values follow from that.
 * RecordingObserver turns each callback into a list entry, so a test can compare a whole sequence
 * and also see that a call without effect stays silent.
 */
#include "editor/viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace CairoEditor {
namespace {

// Records what it is told, together with the zoom the viewport held at the
// moment, so the order of storing and telling can be checked.
class RecordingObserver : public Viewport::Observer {
public:
    // The viewport is optional; without one, zoomsSeen stays empty and only the calls are
    // recorded.
    explicit RecordingObserver(const Viewport* viewport = nullptr) : viewport_(viewport) {}

    void OnOriginChanged(int x, int y) override { Record("origin " + std::to_string(x) + "," + std::to_string(y)); }
    void OnClientSizeChanged(int width, int height) override {
        Record("client " + std::to_string(width) + "x" + std::to_string(height));
    }
    void OnScaleChanged(double scale) override {
        scales.push_back(scale);
        Record("scale");
    }
    void OnZoomChanging() override { Record("changing"); }

    std::vector<std::string> calls;
    std::vector<double> zoomsSeen;
    std::vector<double> scales;

private:
    void Record(const std::string& call) {
        calls.push_back(call);
        // Read inside the callback, so it shows whether the new zoom was already stored at that
        // moment.
        if (viewport_) zoomsSeen.push_back(viewport_->GetZoom());
    }
    const Viewport* viewport_;
};

TEST(ViewportTest, StartsAtOneToOne) {
    const Viewport viewport(640, 480);
    EXPECT_EQ(viewport.GetOriginX(), 0);
    EXPECT_EQ(viewport.GetOriginY(), 0);
    EXPECT_EQ(viewport.GetClientWidth(), 640);
    EXPECT_EQ(viewport.GetClientHeight(), 480);
    EXPECT_EQ(viewport.GetZoom(), 1.0);
    EXPECT_EQ(viewport.GetDpiScale(), 1.0);
    EXPECT_EQ(viewport.CanvasToWindow(Point(3.25, -7)), Point(3.25, -7));
    // The margin of 14 is taken off on both sides: 640 - 28 = 612 and 480 - 28 = 452.
    EXPECT_EQ(viewport.GetFitWidth(), 612);
    EXPECT_EQ(viewport.GetFitHeight(), 452);
    EXPECT_EQ(Viewport::GetFitMargin(), 14);
}

TEST(ViewportTest, ZoomIsClampedAndRepeatsTellNobody) {
    struct Case {
        double requested;
        double stored;
    };
    const Case cases[] = {
        {10.0, 4.0}, {4.0, 4.0}, {0.05, 0.2}, {0.2, 0.2}, {-3.0, 0.2}, {1.5, 1.5},
        {std::numeric_limits<double>::infinity(), 4.0}, {-std::numeric_limits<double>::infinity(), 0.2},
    };
    for (const Case& c : cases) {
        Viewport viewport(100, 100);
        viewport.SetZoom(c.requested);
        EXPECT_EQ(viewport.GetZoom(), c.stored) << c.requested;

        RecordingObserver observer;
        viewport.AddObserver(&observer);
        // The clamped value is what counts for a repeat: 10.0 was stored as 4.0, and asking for
        // 10.0 again gives 4.0, which is no change.
        viewport.SetZoom(c.requested);
        EXPECT_TRUE(observer.calls.empty()) << c.requested;
        viewport.RemoveObserver(&observer);
    }
}

TEST(ViewportTest, ZoomThatIsNotANumberIsIgnored) {
    Viewport viewport(100, 100);
    viewport.SetZoom(2.0);
    RecordingObserver observer;
    viewport.AddObserver(&observer);
    // Comparisons with a NaN are false, so it needs handling apart from the range limits; once
    // stored, it would spoil each mapped point.
    viewport.SetZoom(std::nan(""));
    EXPECT_EQ(viewport.GetZoom(), 2.0);
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_EQ(viewport.WindowToCanvas(Point(20, 20)), Point(10, 10));
}

TEST(ViewportTest, ZoomChangingIsToldBeforeTheNewZoomIsStored) {
    Viewport viewport(100, 100);
    RecordingObserver observer(&viewport);
    viewport.AddObserver(&observer);
    viewport.SetZoom(2.5);
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"changing", "scale"}));
    // The first callback still sees the old zoom of 1.0, so an observer can note positions at the
    // old scale; the second sees 2.5.
    EXPECT_EQ(observer.zoomsSeen, (std::vector<double>{1.0, 2.5}));
    EXPECT_EQ(observer.scales, (std::vector<double>{2.5}));
}

TEST(ViewportTest, OriginAndClientSizeTellOnlyRealChanges) {
    Viewport viewport(100, 50);
    RecordingObserver observer;
    viewport.AddObserver(&observer);
    viewport.AddObserver(&observer);  // a second registration is not a second observer
    // The origin is already (0, 0), so nothing is told. The moves below add up: (4, 0) and (1, -2)
    // give (5, -2), and a move by zero is silent again.
    viewport.SetOrigin(0, 0);
    viewport.SetOrigin(4, 0);
    viewport.MoveOrigin(1, -2);
    viewport.MoveOrigin(0, 0);
    viewport.SetClientSize(100, 50);
    viewport.SetClientSize(100, 60);
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"origin 4,0", "origin 5,-2", "client 100x60"}));
    EXPECT_EQ(viewport.GetOriginX(), 5);
    EXPECT_EQ(viewport.GetOriginY(), -2);
}

TEST(ViewportTest, ObserverRemovedDuringANotificationIsNotToldAfterwards) {
    // The remover withdraws the other observers from inside its callback, as
    // an owner that destroys them might. Members lie in declaration order, so
    // the remover is told first and the others must not be told at all.
    struct Remover : Viewport::Observer {
        Viewport* viewport = nullptr;
        std::vector<Viewport::Observer*> victims;
        void OnOriginChanged(int, int) override {
            for (Viewport::Observer* victim : victims) viewport->RemoveObserver(victim);
        }
        void OnClientSizeChanged(int, int) override {}
        void OnScaleChanged(double) override {}
    };
    struct Observers {
        Remover remover;
        RecordingObserver first;
        RecordingObserver second;
    } observers;
    Viewport viewport(100, 100);
    observers.remover.viewport = &viewport;
    observers.remover.victims = {&observers.first, &observers.second};
    viewport.AddObserver(&observers.second);
    viewport.AddObserver(&observers.first);
    // Added last on purpose of the check: if observers were told in the order of registration, the
    // other two would have recorded the origin before being removed.
    viewport.AddObserver(&observers.remover);
    viewport.SetOrigin(1, 1);
    EXPECT_TRUE(observers.first.calls.empty());
    EXPECT_TRUE(observers.second.calls.empty());
}

TEST(ViewportTest, MapsCanvasToWindowAndBack) {
    Viewport viewport(200, 200);
    viewport.SetOrigin(10, 20);
    viewport.SetZoom(2.0);
    // 5 * 2 + 10 = 20 and 5 * 2 + 20 = 30. The Scale functions leave out the origin and suit
    // distances: 5 * 2 = 10.
    EXPECT_EQ(viewport.CanvasToWindow(Point(5, 5)), Point(20, 30));
    EXPECT_EQ(viewport.WindowToCanvas(Point(20, 30)), Point(5, 5));
    EXPECT_EQ(viewport.ScaleToWindow(Point(5, 5)), Point(10, 10));
    EXPECT_EQ(viewport.ScaleToCanvas(Point(10, -4)), Point(5, -2));

    // These overloads change their arguments in place, so each call starts from the result of the
    // one before: (5, 5), (20, 30), (5, 5), (10, 10), (5, 5).
    double x = 5, y = 5;
    viewport.CanvasToWindow(x, y);
    EXPECT_EQ(Point(x, y), Point(20, 30));
    viewport.WindowToCanvas(x, y);
    EXPECT_EQ(Point(x, y), Point(5, 5));
    viewport.ScaleToWindow(x, y);
    EXPECT_EQ(Point(x, y), Point(10, 10));
    viewport.ScaleToCanvas(x, y);
    EXPECT_EQ(Point(x, y), Point(5, 5));
}

TEST(ViewportTest, MappingSurvivesTheSmallestZoom) {
    Viewport viewport(200, 200);
    viewport.SetOrigin(-7, 3);
    viewport.SetZoom(0.2);
    const Point window = viewport.CanvasToWindow(Point(100, 50));
    // 100 * 0.2 - 7 = 13 and 50 * 0.2 + 3 = 13. The comparison needs a tolerance, as 0.2 has no
    // exact binary form.
    EXPECT_NEAR(window.x, 13, 1e-9);
    EXPECT_NEAR(window.y, 13, 1e-9);
    const Point back = viewport.WindowToCanvas(window);
    EXPECT_NEAR(back.x, 100, 1e-9);
    EXPECT_NEAR(back.y, 50, 1e-9);
}

TEST(ViewportTest, ApplyTransformMultipliesTheContextMatrix) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* context = cairo_create(surface);
    cairo_translate(context, 1, 1);
    Viewport viewport(4, 4);
    viewport.SetOrigin(10, 20);
    viewport.SetZoom(2.0);
    EXPECT_TRUE(viewport.ApplyTransform(context));
    double x = 5, y = 5;
    cairo_user_to_device(context, &x, &y);
    // The translation made before must survive: the viewport gives (20, 30) and the earlier shift
    // by 1 makes it (21, 31). Replacing the matrix would lose that shift.
    EXPECT_EQ(Point(x, y), Point(21, 31));
    EXPECT_FALSE(viewport.ApplyTransform(nullptr));
    cairo_destroy(context);
    cairo_surface_destroy(surface);
}

TEST(ViewportTest, ZoomToFitSteps) {
    struct Case {
        int clientWidth;
        int clientHeight;
        double canvasWidth;
        double canvasHeight;
        double zoom;
    };
    // The fit is the client size less 28, divided by the canvas size, taken for both axes, rounded
    // down to tenths and held between 0.2 and 1.0. For example, 60 leaves 32, which is 0.32 of 100
    // and becomes three steps; 40 leaves 12, or 0.12, and is raised to 0.2.
    const Case cases[] = {
        {128, 128, 100, 100, 1.0},            // fits at 100 % with exactly the margin to spare
        {1028, 1028, 100, 100, 1.0},          // never enlarges
        // The steps are tenths multiplied in double precision, so 6 * 0.1 is
        // not the literal 0.6.
        {98, 1000, 100, 100, 6 * 0.1},        // a fit of exactly 0.7 lands one step lower
        {78, 1000, 100, 100, 5 * 0.1},        // 0.5 / 0.1 is exactly 5
        {1000, 78, 100, 100, 5 * 0.1},        // the height bounds too
        {60, 60, 100, 100, 3 * 0.1},
        {40, 40, 100, 100, 0.2},              // below the smallest zoom
        {20, 20, 100, 100, 0.2},              // a client smaller than its margins
        {128, 128, 0, 100, 1.0},              // an axis without extent places no bound
        {98, 1000, 100, 0, 6 * 0.1},
        {28, 28, 0, 0, 1.0},                  // no extent and no room: no division by zero
        {128, 128, -50, 100, 1.0},
    };
    for (const Case& c : cases) {
        Viewport viewport(c.clientWidth, c.clientHeight);
        // Starts from a zoom that no case expects, so a call that did nothing would fail even
        // where 1.0 is the answer.
        viewport.SetZoom(3.0);
        viewport.ZoomToFit(c.canvasWidth, c.canvasHeight);
        EXPECT_EQ(viewport.GetZoom(), c.zoom)
            << c.clientWidth << "x" << c.clientHeight << " for " << c.canvasWidth << "x" << c.canvasHeight;
    }
}

TEST(ViewportTest, EqualityIgnoresObserversAndCopiesKeepThem) {
    Viewport viewport(300, 200);
    RecordingObserver observer;
    viewport.AddObserver(&observer);
    viewport.SetOrigin(3, 4);

    Viewport copy = viewport;
    EXPECT_EQ(copy, viewport);
    copy.SetZoom(2.0);  // the copy tells the same observers
    // Only the copy took the new zoom; the original still has 1.0, although both report to the
    // same observer.
    EXPECT_NE(copy, viewport);
    EXPECT_EQ(observer.scales, (std::vector<double>{2.0}));

    Viewport other(300, 200);
    other.SetOrigin(3, 4);
    // This viewport has no observer at all, yet it is equal, because origin, client size and zoom
    // agree. One pixel more in width is enough to end that.
    EXPECT_EQ(other, viewport);
    other.SetClientSize(301, 200);
    EXPECT_NE(other, viewport);
}

}  // namespace
}  // namespace CairoEditor
