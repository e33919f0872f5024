/*
 * Logs telemetry events by name and keeps details beside the log; created_ and addresses_ grow
 * together, so equal indexes describe the same object.
 */
#include "support/fake_telemetry.h"

namespace CairoEditor::Testing {

void RecordingTelemetry::OnObjectCreated(const std::shared_ptr<DrawObject>& object) {
    calls_.push_back("OnObjectCreated");
    created_.push_back(object);
    addresses_.push_back(object.get());
}

void RecordingTelemetry::OnAutoStrokeApplied() {
    calls_.push_back("OnAutoStrokeApplied");
    ++autoStrokes_;
}

void RecordingTelemetry::Clear() {
    calls_.clear();
    created_.clear();
    addresses_.clear();
    autoStrokes_ = 0;
}

}  // namespace CairoEditor::Testing
