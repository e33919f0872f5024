// The head outlines of the arrow as path data, and their sizes by width.
#include "editor/draw_object_arrow.h"

namespace CairoEditor {

namespace {

// Marks the tail of the type 1 outline, which stretches with the arrow.
constexpr unsigned char kTail = 1;

// One row per normalized width, with the head size for each arrow type.
struct HeadSizes {
    int width;
    double type0;
    double type1;
    double type2;
};

// Each width that NormalizeArrowWidth can return needs a row here, and the row for 5 must stay
// second because SizesFor falls back to index 1.
constexpr HeadSizes kHeadSizes[] = {
    {3, 2, 2.7, 8.55},     {5, 4, 5.3, 13.44},  {6, 4, 5.4, 17.1},
    {10, 8, 10.6, 26.88}, {12, 12, 12, 29.44}, {24, 24, 24, 58.88},
};

// Width 7 is normalized to 5 and finds {5, 4, 5.3, 13.44}. The fallback after the loop is used
// only if a normalized width has no row.
const HeadSizes& SizesFor(int width) {
    const int normalized = NormalizeArrowWidth(width);
    for (const HeadSizes& sizes : kHeadSizes) {
        if (sizes.width == normalized) return sizes;
    }
    return kHeadSizes[1];
}

// Adds a segment with raw numbers. A relative curve takes six: two control points and the end, all
// measured from the current point. The flag stays 0 except for tail segments.
void Relative(SvgPath& path, int type, std::vector<double> numbers, unsigned char flag = 0) {
    path.Add({type, std::move(numbers), flag});
}

}  // namespace

int NormalizeArrowWidth(int width) {
    switch (width) {
    case 3:
    case 6:
    case 10:
    case 12:
    case 24: return width;
    default: return 5;
    }
}

double DrawObjectArrow::HeadSizeType0(int width) { return SizesFor(width).type0; }

double DrawObjectArrow::HeadSizeType1(int width) { return SizesFor(width).type1; }

double DrawObjectArrow::HeadSizeType2(int width) { return SizesFor(width).type2; }

// EndRule passes this on whenever an end is placed or dragged, so it has to follow the current
// type and width: type 1 at width 10 gives 10.6.
double DrawObjectArrow::HeadSize() const {
    switch (type) {
    case 0: return HeadSizeType0(width);
    case 1: return HeadSizeType1(width);
    case 2: return HeadSizeType2(width);
    default: return width;
    }
}

// Points towards +x with the tip at the origin. The back corners lie 14 behind it and 7 to each
// side; the notch at (-11, 0) cuts 3 into the back edge.
SvgPath DrawObjectArrow::HeadTemplateType0() {
    SvgPath path;
    path.MoveTo({-14, -7});
    path.LineTo({0, 0});
    path.LineTo({-14, 7});
    path.LineTo({-11, 0});
    path.Close();
    return path;
}

// A whole arrow: a rounded tail, a tapered shaft and a barbed head whose tip
// is the point (146.572, 16.428).
SvgPath DrawObjectArrow::HeadTemplateType1() {
    SvgPath path;
    path.MoveTo({128.143, 0});
    Relative(path, PathRelCurveTo, {-0.258, 0, -0.518, 0.05, -0.765, 0.151});
    path.CurveTo({126.63, 0.462}, {126.143, 1.19}, {126.143, 2});
    path.RelLineTo({2, 8.286});
    // The flagged run is the rounded tail, from (2, 14.428) through (0, 16.428) to (2, 18.428),
    // symmetric about the axis y = 16.428. A new tail segment needs the flag too, or it won't be
    // marked as part of what stretches.
    path.LineTo({2, 14.428}, kTail);
    Relative(path, PathRelCurveTo, {-1.105, 0, -2, 0.896, -2, 2}, kTail);
    path.RelLineTo({0, 0}, kTail);
    Relative(path, PathRelCurveTo, {0, 1.104, 0.895, 2, 2, 2}, kTail);
    // Relative steps build on each other from here to the tip, so altering one shifts all that
    // follow. This one reaches (128.143, 22.571), the mirror of the upper shaft corner at
    // (128.143, 10.286).
    path.RelLineTo({126.143, 4.143});
    path.RelLineTo({-2, 8.285});
    Relative(path, PathRelCurveTo, {0, 0.811, 0.487, 1.539, 1.234, 1.85});
    Relative(path, PathRelCurveTo, {0.246, 0.102, 0.507, 0.15, 0.765, 0.15});
    Relative(path, PathRelCurveTo, {0.521, 0, 1.033, -0.203, 1.415, -0.586});
    path.RelLineTo({16.429, -14.428});
    // Ends at the tip: (145.986, 17.842) plus (0.586, -1.414) is (146.572, 16.428).
    Relative(path, PathRelCurveTo, {0.375, -0.375, 0.586, -0.882, 0.586, -1.414});
    // A smooth curve takes its first control point by mirroring the last one of the curve before
    // it, so it must directly follow that curve.
    path.RelSmoothCurveTo({-0.211, -1.039}, {-0.586, -1.414});
    path.LineTo({129.558, 0.586});
    path.CurveTo({129.175, 0.203}, {128.663, 0}, {128.143, 0});
    path.LineTo({128.143, 0});
    path.Close();
    return path;
}

// A hand-drawn head pointing towards -y.
SvgPath DrawObjectArrow::HeadTemplateType2() {
    SvgPath path;
    path.MoveTo({127.153, 0.915});
    Relative(path, PathRelCurveTo, {-1.956, -1.454, -4.663, -1.106, -6.459, 0.554});
    path.RelLineTo({-0.002, 0.003});
    static const std::vector<std::vector<double>> middle = {
        {0, 0, -0.197, 0.182, -0.542, 0.5},
        {-0.352, 0.314, -0.819, 0.76, -1.451, 1.269},
        {-1.235, 1.024, -2.863, 2.302, -4.59, 3.42},
        {-0.833, 0.566, -1.7, 1.093, -2.528, 1.557},
        {-0.823, 0.464, -1.559, 0.876, -2.229, 1.205},
        {-1.343, 0.655, -2.216, 1.032, -2.216, 1.032},
        {-1.131, 0.508, -1.914, 1.278, -2.167, 2.206},
        {-0.327, 0.904, -0.113, 1.988, 0.513, 3.047},
        {1.314, 2.132, 4.246, 3.551, 6.769, 2.609},
        {0, 0, 0.171, -0.064, 0.472, -0.176},
        {0.299, -0.114, 0.741, -0.276, 1.236, -0.493},
        {0.991, -0.432, 2.389, -1.032, 3.715, -1.731},
        {2.696, -1.364, 5.3, -3.133, 5.301, -3.132},
        {-0.001, 0, 1.665, 2.664, 3.036, 5.634},
        {0.712, 1.48, 1.303, 3, 1.775, 4.184},
        {0.237, 0.592, 0.399, 1.082, 0.521, 1.429},
        {0.119, 0.349, 0.187, 0.548, 0.187, 0.548},
        {0.993, 2.936, 3.923, 4.358, 6.769, 2.609},
        {1.445, -0.859, 2.456, -2.393, 3.024, -4.068},
        {0.495, -1.698, 0.529, -3.539, -0.155, -5.066},
        {0, 0, -0.513, -1.186, -1.314, -2.874},
        {-0.402, -0.844, -0.932, -1.821, -1.479, -2.833},
        {-0.543, -1.013, -1.154, -2.068, -1.813, -3.097},
        {-1.259, -2.056, -2.674, -3.978, -3.733, -5.353},
        {-0.516, -0.689, -1.007, -1.247, -1.327, -1.633},
        {-0.327, -0.383, -0.515, -0.603, -0.515, -0.603},
    };
    // Relative takes each row by value, so its move empties a copy and the static table stays
    // whole for later calls. The rows run from (120.692, 1.472) round the head to about (127.951,
    // 1.662).
    for (const std::vector<double>& numbers : middle) Relative(path, PathRelCurveTo, numbers);
    path.RelLineTo({-0.002, -0.003});
    // Absolute again, so it ends exactly on the starting point however the relative steps rounded.
    // Rows that add up differently would show as a kink here.
    path.CurveTo({127.701, 1.371}, {127.434, 1.125}, {127.153, 0.915});
    path.Close();
    return path;
}

}  // namespace CairoEditor
