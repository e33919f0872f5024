#pragma once

// The adapter of the crop frame. Leaving it for another tool applies the
// crop; its own apply and cancel mark themselves busy so that the tool
// change they cause does not apply the crop a second time.

#include "app/tools/image_object.h"

class ImageObjectCrop : public ImageObject {
public:
    void SetColor(const char* key, const CairoEditor::Color& value) override { ImageObject::SetColor(key, value); }
    void Deactivate() override;
    // Reads a colour of the crop frame, as GetColor does.
    virtual void ReadColor(const char* key, CairoEditor::Color& value) { GetColor(key, value); }

    // The context panel's Apply button; counted as a usage event.
    void Apply();
    // The panel's Cancel button, and the view after an applied crop.
    void Cancel();
    bool IsBusy() const { return busy; }

private:
    // Holds the busy flag for one apply or cancel, also when it unwinds.
    template <typename Step>
    void RunBusy(Step step);

    bool busy = false;
};
