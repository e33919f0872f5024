// The program's icons, each a drawer in a 32-unit grid: flat glyphs in
// one ink colour, with the program's blue as the only accent.
#pragma once

#include "drawing.h"

namespace pictures {

constexpr Rgb kInk = Hex(0x3B3B3B);
constexpr Rgb kAccent = Hex(0x2F7FE6);

Drawer ProgramIcon();
Drawer ArrowToolIcon(Rgb ink);
Drawer BlurToolIcon(Rgb ink);
Drawer CropToolIcon(Rgb ink);
Drawer MarkerToolIcon(Rgb ink);
Drawer ShapesToolIcon(Rgb ink);
Drawer TextToolIcon(Rgb ink);
Drawer SettingsIcon(Rgb ink);
// redo: the undo arrow mirrored.
Drawer UndoIcon(Rgb ink, bool redo);
Drawer CopyIcon(Rgb ink);
Drawer SaveIcon(Rgb ink);
Drawer UploadIcon(Rgb ink);

}  // namespace pictures
