#pragma once

// Icon and cursor files (ICO and CUR): a directory of pictures of several
// sizes, each a PNG file or a DIB whose height counts its colour rows and
// its 1-bit AND mask. This is what the program's icon and cursor resources
// hold.

#include "platform/imaging/decoded_image.h"

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

struct DecodedIcon {
    DecodedImage image;
    bool cursor = false;
    int hotspotX = 0;  // cursors only
    int hotspotY = 0;
};

// The picture that suits width x height best: that size exactly, else the
// smallest larger one, else the largest; the deepest colour among equals.
// 0 x 0 asks for the first picture. Nothing when the directory or the
// chosen picture is damaged.
[[nodiscard]] std::optional<DecodedIcon> DecodeIcon(std::span<const std::uint8_t> file, int width, int height);

bool HasIconSignature(std::span<const std::uint8_t> bytes);

}  // namespace platform
