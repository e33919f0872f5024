#pragma once

#include "editor/point.h"

#include <cairo.h>

#include <set>

namespace CairoEditor {

// Maps canvas units, in which every object lives, to window pixels of the view
// and back: window = canvas * zoom * dpiScale + origin, alike on both axes.
class Viewport {
public:
    // Told of changes; never owned. An observer must remove itself before it
    // is destroyed.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void OnOriginChanged(int x, int y) = 0;
        virtual void OnClientSizeChanged(int width, int height) = 0;
        // Receives zoom * dpiScale, after the new zoom is stored.
        virtual void OnScaleChanged(double scale) = 0;
        // Told while the old zoom is still stored.
        virtual void OnZoomChanging() {}
    };

    static constexpr double MinZoom = 0.2;
    static constexpr double MaxZoom = 4.0;

    Viewport(int clientWidth, int clientHeight);

    void SetOrigin(int x, int y);
    void MoveOrigin(int dx, int dy);
    void SetClientSize(int width, int height);
    // Clamps to [MinZoom, MaxZoom]; a value that is not a number is ignored.
    void SetZoom(double zoom);
    // The largest tenth-step zoom, at most 1, at which the canvas fits the
    // client area less the fit margins.
    void ZoomToFit(double canvasWidth, double canvasHeight);

    void GetMatrix(cairo_matrix_t& matrix) const;
    // Multiplies the context's transformation by the canvas-to-window mapping;
    // false only for a null context.
    bool ApplyTransform(cairo_t* context) const;

    Point CanvasToWindow(const Point& point) const;
    void CanvasToWindow(double& x, double& y) const;
    Point WindowToCanvas(const Point& point) const;
    void WindowToCanvas(double& x, double& y) const;
    // Distances: scale only, no origin.
    Point ScaleToWindow(const Point& vector) const;
    void ScaleToWindow(double& x, double& y) const;
    Point ScaleToCanvas(const Point& vector) const;
    void ScaleToCanvas(double& x, double& y) const;

    void AddObserver(Observer* observer);
    void RemoveObserver(Observer* observer);

    int GetOriginX() const { return originX_; }
    int GetOriginY() const { return originY_; }
    int GetClientWidth() const { return clientWidth_; }
    int GetClientHeight() const { return clientHeight_; }
    double GetZoom() const { return zoom_; }
    double GetDpiScale() const { return dpiScale_; }
    double GetScale() const { return zoom_ * dpiScale_; }

    // Client size less the margins on both sides.
    int GetFitWidth() const { return clientWidth_ - 2 * FitMargin; }
    int GetFitHeight() const { return clientHeight_ - 2 * FitMargin; }
    static int GetFitMargin() { return FitMargin; }

    // Observers are not compared.
    bool operator==(const Viewport& other) const;
    bool operator!=(const Viewport& other) const { return !(*this == other); }

private:
    static constexpr int FitMargin = 14;

    template <typename Notify>
    void NotifyObservers(Notify notify);

    int originX_ = 0;
    int originY_ = 0;
    int clientWidth_;
    int clientHeight_;
    double zoom_ = 1.0;
    double dpiScale_ = 1.0;
    std::set<Observer*> observers_;
};

}  // namespace CairoEditor
