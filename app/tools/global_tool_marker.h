#pragma once

// The marker (pen) tool: its width and colour have settings fields of
// their own.

#include "app/tools/global_tool.h"

class GlobalToolMarker : public GlobalTool {
public:
    void SaveToSettings(PersistentData* settings, const char* key, const std::string& text) override;
    [[nodiscard]] bool LoadFromSettings(PersistentData* settings,
                                        const std::shared_ptr<CairoEditor::VectorEditor>& store) override;
};
