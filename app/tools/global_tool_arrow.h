#pragma once

// The arrow tool: its colour and width have settings fields of their own.

#include "app/tools/global_tool.h"

class GlobalToolArrow : public GlobalTool {
public:
    void SetColor(const char* key, const CairoEditor::Color& value) override { GlobalTool::SetColor(key, value); }
    void SaveToSettings(PersistentData* settings, const char* key, const std::string& text) override;
    [[nodiscard]] bool LoadFromSettings(PersistentData* settings,
                                        const std::shared_ptr<CairoEditor::VectorEditor>& store) override;
};
