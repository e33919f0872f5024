/*
 * Holds the plain data that GDI+ style calls pass around: status codes, pixel formats, drawing
 * modes, colours, geometry and image properties. Nothing here allocates or does I/O, and the
 * numbers are part of the interface, so a changed value breaks callers that compare or store it.
 * Pixel formats pack their own depth and flags, which the two constexpr helpers read back without
 * a table. Color keeps one packed ARGB value that its constructors, getters and COLORREF
 * conversions share.
 */
#pragma once

// The value types, enumerations and constants of the GDI+ interface the
// program draws and decodes images with, keeping GDI+'s names and numbers.

#include "platform/win/types.h"

namespace Gdiplus {

using REAL = float;
using ARGB = DWORD;
using PixelFormat = INT;
using PROPID = ULONG;
using GraphicsState = UINT;

// Zero is the success value, so a status used as a condition is true on failure.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

// Bits per pixel in bits 8 to 15; flags above.
constexpr PixelFormat PixelFormatIndexed = 0x00010000;
// The flags combine into the formats below: 0x0026200A is Canonical, Alpha and GDI with 0x20 (32)
// as its depth, while 0x000E200B has PAlpha, Alpha and GDI.
constexpr PixelFormat PixelFormatGDI = 0x00020000;
constexpr PixelFormat PixelFormatAlpha = 0x00040000;
constexpr PixelFormat PixelFormatPAlpha = 0x00080000;
constexpr PixelFormat PixelFormatCanonical = 0x00200000;
constexpr PixelFormat PixelFormatUndefined = 0;
constexpr PixelFormat PixelFormat1bppIndexed = 0x00030101;
constexpr PixelFormat PixelFormat4bppIndexed = 0x00030402;
constexpr PixelFormat PixelFormat8bppIndexed = 0x00030803;
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

// For PixelFormat24bppRGB, 0x00021808 >> 8 is 0x218, and masking with 0xFF drops the flags and
// leaves 0x18, or 24 bits.
constexpr UINT GetPixelFormatSize(PixelFormat format) { return (format >> 8) & 0xFF; }
// True for both 32bppARGB and 32bppPARGB, since the premultiplied format sets the Alpha flag too;
// 32bppRGB gives false although it has a spare byte.
constexpr bool IsAlphaPixelFormat(PixelFormat format) { return (format & PixelFormatAlpha) != 0; }

// The rotation comes first, then the flip. Sixteen names give only eight results, because a half
// turn equals flipping both axes: Rotate180FlipY undoes its own Y flip and leaves RotateNoneFlipX.
// A switch may therefore list just one name of each pair, or its case labels collide.
enum RotateFlipType {
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
    RotateNoneFlipY = Rotate180FlipX,
    Rotate90FlipY = Rotate270FlipX,
    Rotate180FlipY = RotateNoneFlipX,
    Rotate270FlipY = Rotate90FlipX,
    RotateNoneFlipXY = Rotate180FlipNone,
    Rotate90FlipXY = Rotate270FlipNone,
    Rotate180FlipXY = RotateNoneFlipNone,
    Rotate270FlipXY = Rotate90FlipNone,
};

enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3, UnitInch = 4, UnitDocument = 5, UnitMillimeter = 6 };

enum QualityMode { QualityModeInvalid = -1, QualityModeDefault = 0, QualityModeLow = 1, QualityModeHigh = 2 };

// The first four values follow QualityMode, as in the two enumerations below. From 3 on the
// meanings part: 3 is bilinear here but None for pixel offset and smoothing, so values must not be
// carried across.
enum InterpolationMode {
    InterpolationModeInvalid = QualityModeInvalid,
    InterpolationModeDefault = QualityModeDefault,
    InterpolationModeLowQuality = QualityModeLow,
    InterpolationModeHighQuality = QualityModeHigh,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

enum PixelOffsetMode {
    PixelOffsetModeInvalid = QualityModeInvalid,
    PixelOffsetModeDefault = QualityModeDefault,
    PixelOffsetModeHighSpeed = QualityModeLow,
    PixelOffsetModeHighQuality = QualityModeHigh,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4,
};

enum SmoothingMode {
    SmoothingModeInvalid = QualityModeInvalid,
    SmoothingModeDefault = QualityModeDefault,
    SmoothingModeHighSpeed = QualityModeLow,
    SmoothingModeHighQuality = QualityModeHigh,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
};

// The values are separate bits. Read and write together make 3, which needs a cast back because
// C++ does not turn an int into an enum by itself.
enum ImageLockMode { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };

enum ColorMatrixFlags { ColorMatrixFlagsDefault = 0, ColorMatrixFlagsSkipGrays = 1, ColorMatrixFlagsAltGray = 2 };

enum ColorAdjustType {
    ColorAdjustTypeDefault = 0,
    ColorAdjustTypeBitmap = 1,
    ColorAdjustTypeBrush = 2,
    ColorAdjustTypePen = 3,
    ColorAdjustTypeText = 4,
};

class Color {
public:
    Color() = default;
    Color(BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(a, r, g, b)) {}
    // Not explicit, so a plain ARGB number converts to a Color. A COLORREF has red and blue the
    // other way round and must go through SetFromCOLORREF.
    Color(ARGB argb) : argb_(argb) {}

    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
        // Each byte is widened before its shift, because a byte promoted to int would reach the
        // sign bit at << 24. MakeARGB(255, 0x12, 0x34, 0x56) gives 0xFF123456.
        return (static_cast<ARGB>(a) << 24) | (static_cast<ARGB>(r) << 16) | (static_cast<ARGB>(g) << 8) | b;
    }
    BYTE GetA() const { return static_cast<BYTE>(argb_ >> 24); }
    BYTE GetR() const { return static_cast<BYTE>(argb_ >> 16); }
    BYTE GetG() const { return static_cast<BYTE>(argb_ >> 8); }
    BYTE GetB() const { return static_cast<BYTE>(argb_); }
    ARGB GetValue() const { return argb_; }
    void SetValue(ARGB argb) { argb_ = argb; }
    // COLORREF keeps red in its low byte and has no alpha, so 0x000000FF becomes opaque red,
    // 0xFFFF0000.
    void SetFromCOLORREF(COLORREF c) { argb_ = MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c)); }
    // Alpha is lost here: a half-transparent colour comes back opaque after a round trip.
    COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }

private:
    ARGB argb_ = 0xFF000000;  // opaque black, as GDI+
};

struct Point {
    INT X = 0, Y = 0;
    Point() = default;
    Point(INT x, INT y) : X(x), Y(y) {}
};

struct PointF {
    REAL X = 0, Y = 0;
    PointF() = default;
    PointF(REAL x, REAL y) : X(x), Y(y) {}
};

struct Rect {
    INT X = 0, Y = 0, Width = 0, Height = 0;
    Rect() = default;
    Rect(INT x, INT y, INT width, INT height) : X(x), Y(y), Width(width), Height(height) {}
};

struct RectF {
    REAL X = 0, Y = 0, Width = 0, Height = 0;
    RectF() = default;
    RectF(REAL x, REAL y, REAL width, REAL height) : X(x), Y(y), Width(width), Height(height) {}
};

// Maps a colour as the row [r g b a 1] (each 0 to 1) times this matrix.
struct ColorMatrix {
    // The row picks the input channel and the column the output, so m[4][0] is a constant added to
    // red.
    REAL m[5][5];
};

struct PropertyItem {
    PROPID id;
    ULONG length;  // of value, in bytes
    WORD type;
    // A bare pointer that this struct never frees; its layout depends on type.
    void* value;
};

struct BitmapData {
    UINT Width;
    UINT Height;
    // Signed, since GDI+ uses a negative stride for rows stored bottom-up; step between rows with
    // signed arithmetic.
    INT Stride;
    // Declared INT because the member's name hides the PixelFormat alias inside this struct.
    INT PixelFormat;  // a PixelFormat value
    void* Scan0;
    UINT_PTR Reserved;
};

constexpr PROPID PropertyTagOrientation = 0x0112;
constexpr WORD PropertyTagTypeByte = 1;
constexpr WORD PropertyTagTypeASCII = 2;
constexpr WORD PropertyTagTypeShort = 3;
constexpr WORD PropertyTagTypeLong = 4;
constexpr WORD PropertyTagTypeRational = 5;
constexpr WORD PropertyTagTypeUndefined = 7;
constexpr WORD PropertyTagTypeSLONG = 9;
constexpr WORD PropertyTagTypeSRational = 10;

}  // namespace Gdiplus
