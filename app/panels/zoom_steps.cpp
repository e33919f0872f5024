#include "app/panels/zoom_steps.h"

#include <cmath>
#include <cstdlib>

int PercentOfScale(double scale) {
    // The viewport keeps its zoom within 0.2 to 4; anything wider is a
    // broken value that must not overflow the conversion.
    if (!std::isfinite(scale) || scale < 0.0) scale = 0.0;
    if (scale > 100.0) scale = 100.0;
    return static_cast<int>(scale * 10 + 0.5) * 10;
}

int NearestZoomStep(int percent) {
    int best = 0;
    for (int i = 1; i < static_cast<int>(kZoomSteps.size()); ++i) {
        if (std::abs(kZoomSteps[static_cast<size_t>(i)] - percent) < std::abs(kZoomSteps[static_cast<size_t>(best)] - percent))
            best = i;
    }
    return best;
}

int ZoomStepPercent(int position) {
    if (position < 0 || position >= static_cast<int>(kZoomSteps.size())) return 100;
    return kZoomSteps[static_cast<size_t>(position)];
}
