/*
 * Runs the normal activation, then stores the tool's name as the record's shape.
 */
#include "app/tools/global_shape_tool.h"

#include "services/persistent_data.h"

void GlobalShapeTool::Activate() {
    GlobalTool::Activate();
    if (PersistentData* record = GetSettings()) record->ShapeToolName = GetName();
}
