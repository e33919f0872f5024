#pragma once

#include <memory>

namespace CairoEditor {

class DrawObject;

// Usage reports of the editor to its host; the host must outlive the editor.
class TelemetryCallback {
public:
    virtual ~TelemetryCallback() = default;

    // Every object added to the scene, empty text objects included.
    virtual void OnObjectCreated(const std::shared_ptr<DrawObject>& object) = 0;
    // A click without a drag found a window rectangle under it; told before
    // the object is created.
    virtual void OnAutoStrokeApplied() = 0;
};

}  // namespace CairoEditor
