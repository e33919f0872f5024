#pragma once

// Whether the system runs a high-contrast theme on a black window colour,
// which the undo and redo buttons and the footer's pictures follow.

// Reads the system's state into the process-wide flag and returns it.
bool DetectDarkHighContrast();
// The flag as the last detection left it; false before the first.
bool IsDarkHighContrast();
