#pragma once

// Prints the editor's whole picture (with its annotations) on one page of
// a printer DC: at the size it has on the screen, shrunk to fit inside the
// margins and centred there.

#include "platform/win/types.h"

namespace CairoEditor {
class VectorEditor;
}

// margins are in thousandths of an inch, or hundredths of a millimetre
// when inMetric. False without an editor, for an empty picture, or when
// the picture can't be drawn or copied to the page.
[[nodiscard]] bool PrintEditorPicture(HDC printerDC, CairoEditor::VectorEditor* editor, const RECT& margins,
                                      bool inMetric);
