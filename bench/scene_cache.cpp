// The repaint while one object is dragged over a picture with many
// annotations: with the scene cache (one bitmap copy, then the dragged
// object) against redrawing the canvas and every object each time.
#include "editor/canvas.h"
#include "editor/moveable_object.h"
#include "editor/painter.h"
#include "editor/scene.h"
#include "editor/scene_cache.h"
#include "editor/surface.h"
#include "editor/viewport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace CairoEditor;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// An annotation that strokes an outlined box and a diagonal, roughly what a
// rectangle or an arrow costs to draw.
class StrokedBox : public MoveableObject {
public:
    // The two corners serve as both bounds and dirtyBounds, and the state starts as Normal, so a
    // box is complete without any mouse events.
    StrokedBox(PainterInterface* painter, Point a, Point b) : MoveableObject(painter), a_(a), b_(b) {
        bounds = dirtyBounds = BoundingBox(a, b);
        state = Normal;
    }
    void SetControlPoints(const std::vector<Point>&) override {}
    std::vector<Point> GetControlPoints() const override { return {a_, b_}; }
    bool HitTest(const Point&) override { return false; }
    void Draw() override {
        painter->SetSourceRgba(Color(0.9, 0.2, 0.1, 1.0));
        painter->StrokeRect(a_, b_, 6);
        painter->DrawLine(a_, b_, true);
    }
    void DrawMarkers() override {}
    bool OnMouseEvent(const MouseEvent&) override { return false; }
    // Both corners shift by the same offset, so the box keeps its size while it is dragged.
    bool MoveBy(double dx, double dy) override {
        a_ += Point(dx, dy);
        b_ += Point(dx, dy);
        return true;
    }
    std::shared_ptr<DrawObject> Clone() const override { return {}; }
    bool OnStateChange(int) override { return true; }

private:
    Point a_;
    Point b_;
};

// The fixture both benchmarks share. The painter is declared first because each box holds a
// pointer to it: members are destroyed in reverse order, so the boxes go before it.
struct Bench {
    Bench(int objects) : viewport(kWidth, kHeight), canvas(kWidth, kHeight), target(kWidth, kHeight) {
        Surface picture(kWidth, kHeight);
        canvas.SetImage(picture.GetCairoSurface());
        for (int i = 0; i < objects; ++i) {
            // Spreads the boxes while keeping each inside the picture: x stays below 1720 and y
            // below 930, so a 180 by 120 box ends before 1900 and 1050. Box 18 wraps round to x =
            // 1746 % 1720 = 26 and y = 1098 % 930 = 168.
            const Point a((i * 97) % (kWidth - 200), (i * 61) % (kHeight - 150));
            scene.Add(std::make_shared<StrokedBox>(&painter, a, a + Point(180, 120)), true);
        }
        selected = std::make_shared<StrokedBox>(&painter, Point(500, 500), Point(700, 650));
        scene.Add(selected, true);
        context = cairo_create(target.GetCairoSurface());
        cache.Update(viewport, target.GetCairoSurface());
    }
    // Runs before the members are destroyed, so the context is released while its target still
    // exists.
    ~Bench() { cairo_destroy(context); }

    // Lends the target's context to the shared painter for one draw only, then takes it back,
    // since Rebuild is handed the same painter.
    void DrawSelected() {
        painter.SetContext(context);
        selected->Draw();
        painter.SetContext(nullptr);
    }

    Painter painter;
    Viewport viewport;
    Canvas canvas;
    Scene scene;
    SceneCache cache;
    Surface target;
    cairo_t* context;
    std::shared_ptr<StrokedBox> selected;
};

void BM_RepaintFromCache(benchmark::State& state) {
    Bench bench(static_cast<int>(state.range(0)));
    // Built before the loop, so the first full drawing is not part of the measured time.
    bench.cache.Rebuild(bench.viewport, bench.canvas, bench.scene, &bench.painter, bench.selected.get());
    for (auto _ : state) {
        bench.selected->MoveBy(1, 0);
        bench.cache.RefreshIfNeeded(bench.viewport, bench.canvas, bench.scene, &bench.painter, bench.selected.get(),
                                    false);
        bench.cache.PaintTo(bench.context);
        bench.DrawSelected();
        // Makes cairo finish pending drawing inside the timed iteration.
        cairo_surface_flush(bench.target.GetCairoSurface());
    }
}

// Differs from the cached run only in calling Rebuild on every iteration, so the gap between the
// two is what the cache saves.
void BM_RepaintEverything(benchmark::State& state) {
    Bench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bench.selected->MoveBy(1, 0);
        bench.cache.Rebuild(bench.viewport, bench.canvas, bench.scene, &bench.painter, bench.selected.get());
        bench.cache.PaintTo(bench.context);
        bench.DrawSelected();
        cairo_surface_flush(bench.target.GetCairoSurface());
    }
}

// The argument counts the background boxes; with the dragged one the scene holds 11 or 101
// objects.
BENCHMARK(BM_RepaintFromCache)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintEverything)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
