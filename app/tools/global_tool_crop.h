#pragma once

// The crop tool: its frame colour has a settings field of its own, where
// black (0) stands for no colour at all.

#include "app/tools/global_tool.h"

class GlobalToolCrop : public GlobalTool {
public:
    void SaveToSettings(PersistentData* settings, const char* key, const std::string& text) override;
    [[nodiscard]] bool LoadFromSettings(PersistentData* settings,
                                        const std::shared_ptr<CairoEditor::VectorEditor>& store) override;
};
