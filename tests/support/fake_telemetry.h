#pragma once

// A recording stand-in for the host's usage counting.

#include "editor/telemetry_callback.h"

#include <memory>
#include <string>
#include <vector>

namespace CairoEditor::Testing {

class RecordingTelemetry : public TelemetryCallback {
public:
    void OnObjectCreated(const std::shared_ptr<DrawObject>& object) override;
    void OnAutoStrokeApplied() override;

    // "OnObjectCreated" and "OnAutoStrokeApplied" in the order they came.
    const std::vector<std::string>& GetCalls() const { return calls_; }
    // The reported objects, oldest first. Kept weakly, so that recording
    // never keeps an object alive that the editor let go.
    const std::vector<std::weak_ptr<DrawObject>>& GetCreatedObjects() const { return created_; }
    // The identity of each reported object, valid for comparison even after
    // the object is gone.
    const std::vector<const DrawObject*>& GetCreatedAddresses() const { return addresses_; }
    int GetCreatedCount() const { return static_cast<int>(created_.size()); }
    int GetAutoStrokeCount() const { return autoStrokes_; }
    void Clear();

private:
    std::vector<std::string> calls_;
    std::vector<std::weak_ptr<DrawObject>> created_;
    std::vector<const DrawObject*> addresses_;
    int autoStrokes_ = 0;
};

}  // namespace CairoEditor::Testing
