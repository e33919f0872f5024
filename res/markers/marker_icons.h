#pragma once

#include <cstddef>

namespace CairoEditor::MarkerIcons {

// One built-in marker icon: the bytes of an 8-bit RGBA PNG file.
struct Icon {
    const unsigned char* png = nullptr;
    size_t size = 0;
    int width = 0;
    int height = 0;
};

constexpr int kKindCount = 5;

// The icon of a marker kind (0 round handle, 1 to 4 crop corners) in the
// large set for high densities or the small one; an empty icon for another
// kind.
Icon Find(int kind, bool large);

}  // namespace CairoEditor::MarkerIcons
