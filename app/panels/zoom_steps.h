#pragma once

// The zoom slider's seventeen stops, in percent, and the rounding between a
// viewport's scale and what the zoom control shows.

#include <array>

inline constexpr std::array<int, 17> kZoomSteps = {20, 30, 40, 50, 60, 70, 80, 90, 100,
                                                   120, 140, 170, 200, 250, 300, 350, 400};

// Whole tenths: 0.35 shows as 40, 1.25 as 130. Values that are not numbers
// or lie far outside the zoom range show as the nearest end of it.
int PercentOfScale(double scale);
// The stop nearest to percent; on a tie the lower one.
int NearestZoomStep(int percent);
// The percent of a stop, or 100 for a position outside the table.
int ZoomStepPercent(int position);
