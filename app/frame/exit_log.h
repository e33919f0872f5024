#pragma once

// The line logged and the usage events counted when the editor is left.

enum ExitKind : int {
    kExitBySave = 0,
    kExitByShare = 1,
    kExitByClose = 2,  // and any other value
};

void LogEditorExit(int kind, bool edited);
