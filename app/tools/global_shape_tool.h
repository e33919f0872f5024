#pragma once

// The circle, line, rectangle and star tools: activating one makes it the
// shape that the tool strip's shapes button shows next time.

#include "app/tools/global_tool.h"

class GlobalShapeTool : public GlobalTool {
public:
    void Activate() override;
};
