#pragma once

// Pictures made inside the tests, and the bytes of image files built around
// them, for the imaging tests.

#include "platform/imaging/cairo_holders.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// Opaque colours of the four quadrants of MakeQuadrants: top-left, top-right,
// bottom-left, bottom-right, as 0xAARRGGBB.
inline constexpr std::uint32_t kQuadrantColors[4] = {0xFFFF0000, 0xFF00C000, 0xFF0000FF, 0xFFFFFF00};

// A width x height ARGB32 surface in four solid quadrants.
platform::SurfacePtr MakeQuadrants(int width, int height);
// A surface filled with one premultiplied pixel value.
platform::SurfacePtr MakeSolid(int width, int height, std::uint32_t premultipliedArgb);

std::uint32_t PixelAt(cairo_surface_t* surface, int x, int y);
// True when every channel of two pixels differs by at most tolerance.
bool NearPixel(std::uint32_t a, std::uint32_t b, int tolerance);

// A JPEG file with an APP1 segment inserted right after its SOI marker.
Bytes InsertApp1(const Bytes& jpeg, const Bytes& app1Payload);
// An EXIF payload ("Exif\0\0" and a TIFF block) whose IFD0 holds one
// orientation entry of the given TIFF type.
Bytes MakeExifOrientation(std::uint16_t value, bool bigEndian, std::uint16_t type = 3);

// The bytes of tests/platform/data/<name>.
Bytes ReadDataFile(const std::string& name);

}  // namespace testing_support
