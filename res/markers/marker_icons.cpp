#include "res/markers/marker_icons.h"

namespace CairoEditor::MarkerIcons {

// Written at build time by generate_marker_icons: [kind][0 small, 1 large].
extern const Icon kGeneratedIcons[kKindCount][2];

Icon Find(int kind, bool large) {
    if (kind < 0 || kind >= kKindCount) return {};
    return kGeneratedIcons[kind][large ? 1 : 0];
}

}  // namespace CairoEditor::MarkerIcons
