#pragma once

// The text tool: its colour has a settings field of its own, and its
// background is one of three presets, kept in the record by index.

#include "app/tools/global_tool.h"

#include <array>
#include <cstdint>

class GlobalToolText : public GlobalTool {
public:
    // Red in the low byte, alpha in the top byte: translucent black,
    // translucent white, fully transparent.
    static constexpr std::array<std::uint32_t, 3> kTextBackgrounds{0xCC000000u, 0xCCFFFFFFu, 0x00000000u};

    // Only "color" and "text_background" are text tool colours; other keys
    // change nothing.
    void SetColor(const char* key, const CairoEditor::Color& value) override;
    void SaveToSettings(PersistentData* settings, const char* key, const std::string& text) override;
    [[nodiscard]] bool LoadFromSettings(PersistentData* settings,
                                        const std::shared_ptr<CairoEditor::VectorEditor>& store) override;

    // The preset that matches the colour exactly, else 0.
    static int TextBackgroundIndex(const CairoEditor::Color& value);
    // Indices outside the table give the first preset.
    static CairoEditor::Color TextBackgroundColor(int index);
};
