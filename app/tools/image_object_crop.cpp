#include "app/tools/image_object_crop.h"

#include "services/usage_events.h"

namespace {

constexpr int kCropAppliedFromPanelEvent = 26854;

}  // namespace

template <typename Step>
void ImageObjectCrop::RunBusy(Step step) {
    const auto editor = GetEditor();
    if (!editor) return;
    // A cancel from inside an apply (the editor reports the applied crop)
    // must leave the flag on for the apply that is still running.
    struct Restore {
        bool& flag;
        bool previous;
        ~Restore() { flag = previous; }
    } restore{busy, busy};
    busy = true;
    step(*editor);
}

void ImageObjectCrop::Deactivate() {
    if (busy) return;
    RunBusy([](CairoEditor::VectorEditor& editor) { editor.ApplyCrop(); });
}

void ImageObjectCrop::Apply() {
    RunBusy([](CairoEditor::VectorEditor& editor) {
        editor.ApplyCrop();
        CountUsageEvent(kCropAppliedFromPanelEvent);
    });
}

void ImageObjectCrop::Cancel() {
    RunBusy([](CairoEditor::VectorEditor& editor) { editor.CancelCrop(); });
}
