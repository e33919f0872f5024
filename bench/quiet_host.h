/*
 * Empty overrides satisfy the editor's two callback interfaces, so a benchmark can construct them
 * and no callback adds work of its own to a measured time.
 */
#pragma once

// An editor host and telemetry sink that do nothing: benchmarks of the
// editor need them only to exist.

#include "editor/callback_interface.h"
#include "editor/telemetry_callback.h"
#include "editor/text_object_interface.h"

#include <memory>
#include <string>

namespace bench {

using CairoEditor::ByteVector;

class QuietHost : public CairoEditor::CallbackInterface {
public:
    void OnObjectSelected(const std::string&) override {}
    void OnSelectionChanged(const std::string&, const std::string&) override {}
    void OnOptionChanged(const std::string&) override {}
    void RequestTool(const std::string&) override {}
    void OnCropApplied(int, int, int, int) override {}
    void GetCursor(int) override {}
    void SetContentSize(int, int) override {}
    void SetScrollOrigin(int, int) override {}
    // The three buffers stay exactly as the caller passed them in.
    void GetClipboard(ByteVector&, ByteVector&, ByteVector&) override {}
    bool CanPaste() override { return false; }
    // Reports success although nothing is stored; a later GetClipboard will not hand the data
    // back.
    bool SetClipboard(const ByteVector&, const ByteVector&, const ByteVector&) override { return true; }
    // Callers get a null pointer, so a benchmark with this host cannot exercise text objects.
    std::unique_ptr<CairoEditor::TextObjectInterface> CreateTextObject() override { return nullptr; }
    void OnAutoCropApplied() override {}
    void OnEditorOptionChanged(const std::string&) override {}
};

class QuietTelemetry : public CairoEditor::TelemetryCallback {
public:
    void OnObjectCreated(const std::shared_ptr<CairoEditor::DrawObject>&) override {}
    void OnAutoStrokeApplied() override {}
};

}  // namespace bench
