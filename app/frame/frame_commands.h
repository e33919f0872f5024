#pragma once

// The command ids the main frame handles and the private messages it posts
// to itself. The panels' own ids are in app/panels/panel_commands.h.

#include "platform/win/message.h"

namespace frame_commands {

constexpr int kZoomIn = 1007;
constexpr int kZoomOut = 1008;
constexpr int kZoomReset = 1021;
constexpr int kUpload = 32787;
constexpr int kNoEffect1 = 32789;
constexpr int kHelp = 32790;
constexpr int kOpen = 32791;
constexpr int kCopyAndClose = 32792;
constexpr int kSettings = 32798;
constexpr int kFileNew = 57600;
constexpr int kFileOpen = 57601;
constexpr int kFileSave = 57603;
constexpr int kFilePageSetup = 57605;
constexpr int kFilePrint = 57607;
constexpr int kEditClear = 57632;
constexpr int kEditCopy = 57634;
constexpr int kEditCut = 57635;
constexpr int kEditPaste = 57637;
constexpr int kEditSelectAll = 57642;
constexpr int kEditUndo = 57643;
constexpr int kEditRedo = 57644;
constexpr int kAbout = 57664;
constexpr int kAppExit = 57665;
constexpr int kRefresh = 59395;

// The promotion dialog, run from the loop after a start that asked for it.
constexpr UINT kPromoDialogMessage = WM_APP + 5;
// A copy job has finished; wParam is the job's number.
constexpr UINT kSaveJobDoneMessage = WM_APP + 6;
// Runs the save job that waits in the frame.
constexpr UINT kPendingJobMessage = 0x9389;

// Usage events of the frame's own commands.
constexpr int kEditUndoRedoEvent = 26503;
constexpr int kEditClipboardEvent = 26504;

// Tooltip string ids of the undo and redo buttons.
constexpr int kUndoTipString = 41966;
constexpr int kRedoTipString = 41967;

}  // namespace frame_commands
