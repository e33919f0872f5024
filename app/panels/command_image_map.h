#pragma once

// The pictures of the undo and redo buttons, which the frame hands to the
// tool strip when it asks: one per enabled/disabled look, on a light theme
// and on a dark high-contrast theme. Kept for the one strip of the process.

#include "app/panels/toolbar_icons.h"

#include <array>

struct CommandImages {
    // Enabled, disabled, enabled on dark, disabled on dark; -1 until loaded.
    std::array<int, 4> indexes{-1, -1, -1, -1};
};

// Loads the four icons into the list and stores their indexes for the
// command, replacing any earlier entry.
void RegisterCommandImages(ToolbarIconList& icons, int command, const std::array<UINT, 4>& iconIds);
// Redo, then undo.
void RegisterUndoRedoImages(ToolbarIconList& icons);
// The image-list index of the command's picture, or -1 when the command has
// no pictures.
int GetCommandImageIndex(int command, bool enabled, bool darkHighContrast);
// Forgets every entry (for a strip made again).
void ClearCommandImages();
