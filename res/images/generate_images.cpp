// Draws the program's pictures and icons with cairo and writes them as the
// PNG and .ico files that res/pictrix.rc compiles in. The drawing here is
// their source; the files exist only in the build folder.
//
// Usage: generate_images <output folder> <stamp file>
//        generate_images --rc      (prints the resource lines for pictrix.rc)
#include "icon_pictures.h"
#include "panel_pictures.h"
#include "../resource_ids.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace pictures;

// The four density steps, as MulDiv(size, dpi, 96) scales a 96-dpi size.
constexpr int kDpis[4] = {96, 120, 144, 192};
// Adding 48, half the divisor, rounds halves up: 30 at 120 dpi is 37.5 and becomes 38. This holds
// for sizes that are not negative.
int Scale(int size, int dpi) { return (size * dpi + 48) / 96; }

struct Rcdata {
    // The id of the 96-dpi version; Render gives the 120, 144 and 192 dpi versions the next three
    // ids, so those must be free.
    int id;
    std::string name;
    int width, height;  // at 96 dpi
    Drawer draw;
    bool densities = true;
};

struct Icon {
    int id;
    std::string name;
    Drawer draw;
    bool large = false;  // also 256 pixels
};

// One finished file and its resource line. The icon flag picks ICON or RCDATA in the --rc listing,
// and empty bytes mean the picture could not be made.
struct Output {
    int id;
    std::string file;
    bool icon;
    std::vector<unsigned char> bytes;
};

// Adds the normal and the selected look of one button, both 24 units high. make is called twice
// here and not kept; only the drawers it returns go into the list.
void AddPair(std::vector<Rcdata>& list, int normal, int selected, const std::string& name, int width,
             const std::function<Drawer(bool)>& make) {
    list.push_back({normal, name, width, 24, make(false)});
    list.push_back({selected, name + "_selected", width, 24, make(true)});
}

// Lists 24 pairs, so 48 pictures, which Render turns into 192 files at four densities. The names
// become file names in one folder, so a repeated name would overwrite another picture.
std::vector<Rcdata> PanelPictures() {
    std::vector<Rcdata> list;
    const struct {
        int normal, selected;
        const char* name;
        unsigned rgb;
    } swatches[] = {
        {IDB_COLOR_BLACK, IDB_COLOR_BLACK_SELECTED, "black", 0x393737},
        {IDB_COLOR_WHITE, IDB_COLOR_WHITE_SELECTED, "white", 0xFFFFFF},
        {IDB_COLOR_BLUE, IDB_COLOR_BLUE_SELECTED, "blue", 0x3779BC},
        {IDB_COLOR_YELLOW, IDB_COLOR_YELLOW_SELECTED, "yellow", 0xFFDB4A},
        {IDB_COLOR_RED, IDB_COLOR_RED_SELECTED, "red", 0xE43C31},
        {IDB_COLOR_GREEN, IDB_COLOR_GREEN_SELECTED, "green", 0xA5C94B},
        {IDB_COLOR_PURPLE, IDB_COLOR_PURPLE_SELECTED, "purple", 0x9D65A9},
        {IDB_COLOR_GRAY, IDB_COLOR_GRAY_SELECTED, "gray", 0x888888},
    };
    for (const auto& s : swatches) {
        // Capturing s by reference works because AddPair calls the lambda before it returns, while
        // s is still alive.
        AddPair(list, s.normal, s.selected, std::string("color_") + s.name, 24,
                [&](bool selected) { return ColorSwatch(Hex(s.rgb), selected); });
    }
    AddPair(list, IDB_WIDTH_THIN, IDB_WIDTH_THIN_SELECTED, "width_thin", 30, [](bool s) { return WidthButton(2, s); });
    AddPair(list, IDB_WIDTH_MEDIUM, IDB_WIDTH_MEDIUM_SELECTED, "width_medium", 30,
            [](bool s) { return WidthButton(4, s); });
    AddPair(list, IDB_WIDTH_THICK, IDB_WIDTH_THICK_SELECTED, "width_thick", 30,
            [](bool s) { return WidthButton(8, s); });
    AddPair(list, IDB_ARROW_PLAIN, IDB_ARROW_PLAIN_SELECTED, "arrow_plain", 30,
            [](bool s) { return ArrowTypeButton(0, s); });
    AddPair(list, IDB_ARROW_TAPERED, IDB_ARROW_TAPERED_SELECTED, "arrow_tapered", 30,
            [](bool s) { return ArrowTypeButton(1, s); });
    AddPair(list, IDB_ARROW_CURVED, IDB_ARROW_CURVED_SELECTED, "arrow_curved", 30,
            [](bool s) { return ArrowTypeButton(2, s); });
    // The family that draws the button is not the one in its id: the Arial button asks for
    // Liberation Sans, the Georgia one for DejaVu Serif and the Comic one for Comic Neue.
    AddPair(list, IDB_FONT_ARIAL, IDB_FONT_ARIAL_SELECTED, "font_arial", 30,
            [](bool s) { return FontButton("Liberation Sans", s); });
    AddPair(list, IDB_FONT_GEORGIA, IDB_FONT_GEORGIA_SELECTED, "font_georgia", 30,
            [](bool s) { return FontButton("DejaVu Serif", s); });
    AddPair(list, IDB_FONT_COMIC, IDB_FONT_COMIC_SELECTED, "font_comic", 30,
            [](bool s) { return FontButton("Comic Neue", s); });
    AddPair(list, IDB_TEXT_BACKGROUND_BLACK, IDB_TEXT_BACKGROUND_BLACK_SELECTED, "text_background_black", 30,
            [](bool s) { return TextBackgroundButton(0, s); });
    AddPair(list, IDB_TEXT_BACKGROUND_WHITE, IDB_TEXT_BACKGROUND_WHITE_SELECTED, "text_background_white", 30,
            [](bool s) { return TextBackgroundButton(1, s); });
    AddPair(list, IDB_TEXT_BACKGROUND_NONE, IDB_TEXT_BACKGROUND_NONE_SELECTED, "text_background_none", 30,
            [](bool s) { return TextBackgroundButton(2, s); });
    AddPair(list, IDB_SHAPE_RECTANGLE, IDB_SHAPE_RECTANGLE_SELECTED, "shape_rectangle", 30,
            [](bool s) { return ShapeButton(0, s); });
    AddPair(list, IDB_SHAPE_CIRCLE, IDB_SHAPE_CIRCLE_SELECTED, "shape_circle", 30,
            [](bool s) { return ShapeButton(1, s); });
    AddPair(list, IDB_SHAPE_STAR, IDB_SHAPE_STAR_SELECTED, "shape_star", 30, [](bool s) { return ShapeButton(2, s); });
    AddPair(list, IDB_SHAPE_LINE, IDB_SHAPE_LINE_SELECTED, "shape_line", 30, [](bool s) { return ShapeButton(3, s); });
    return list;
}

// The crop buttons are drawn whole and cut: 6 units of left cap, one
// column of middle (tiled under the caption), 6 units of right cap.
void AddCropPieces(std::vector<Output>& out, int leftId, const std::string& name, bool apply, bool pressed);

// Variants of an icon share one drawing and differ in the colour passed: kInk for the plain ones,
// white for the dark set, grey and veryLight for disabled undo and redo. The colours are locals,
// which is fine since the drawers copy them.
std::vector<Icon> Icons() {
    const Rgb grey = Hex(0xA6A6A6), white = Hex(0xFFFFFF), veryLight = Hex(0xC4C4C4);
    return {
        {IDI_PROGRAM, "program", ProgramIcon(), true},
        {IDI_TOOL_ARROW, "tool_arrow", ArrowToolIcon(kInk)},
        {IDI_TOOL_BLUR, "tool_blur", BlurToolIcon(kInk)},
        {IDI_TOOL_CROP, "tool_crop", CropToolIcon(kInk)},
        {IDI_TOOL_MARKER, "tool_marker", MarkerToolIcon(kInk)},
        {IDI_TOOL_SHAPES, "tool_shapes", ShapesToolIcon(kInk)},
        {IDI_TOOL_TEXT, "tool_text", TextToolIcon(kInk)},
        {IDI_SETTINGS, "settings", SettingsIcon(kInk)},
        {IDI_UNDO, "undo", UndoIcon(kInk, false)},
        {IDI_REDO, "redo", UndoIcon(kInk, true)},
        {IDI_UNDO_DISABLED, "undo_disabled", UndoIcon(grey, false)},
        {IDI_REDO_DISABLED, "redo_disabled", UndoIcon(grey, true)},
        {IDI_UNDO_DARK, "undo_dark", UndoIcon(white, false)},
        {IDI_REDO_DARK, "redo_dark", UndoIcon(white, true)},
        {IDI_UNDO_DISABLED_DARK, "undo_disabled_dark", UndoIcon(veryLight, false)},
        {IDI_REDO_DISABLED_DARK, "redo_disabled_dark", UndoIcon(veryLight, true)},
        {IDI_COPY, "copy", CopyIcon(kInk)},
        {IDI_SAVE, "save", SaveIcon(kInk)},
        {IDI_UPLOAD, "upload", UploadIcon(kInk)},
        {IDI_COPY_DARK, "copy_dark", CopyIcon(white)},
        {IDI_SAVE_DARK, "save_dark", SaveIcon(white)},
        {IDI_UPLOAD_DARK, "upload_dark", UploadIcon(white)},
    };
}

// Makes the whole set in memory and writes nothing. The order of the entries is also the order of
// the lines that --rc prints. A picture that fails still gets its entry, with empty bytes, and is
// left for main to notice.
std::vector<Output> Render() {
    std::vector<Output> out;
    for (const Rcdata& p : PanelPictures()) {
        for (int step = 0; step < 4; ++step) {
            const double unit = kDpis[step] / 96.0;
            // The surface is rounded to whole pixels but the unit is not: a 30-unit button at 120
            // dpi is drawn 37.5 pixels wide on a surface of 38.
            out.push_back({p.id + step, p.name + "_" + std::to_string(kDpis[step]) + ".png", false,
                           RenderPng({Scale(p.width, kDpis[step]), Scale(p.height, kDpis[step]), unit, p.draw})});
        }
    }
    for (int step = 0; step < 4; ++step) {
        const int height = Scale(34, kDpis[step]);
        // The strip is one pixel wide and drawn in real pixels, hence unit 1 at each density; its
        // heights are 34, 43, 51 and 68. The last argument is 1 at 96 dpi and 2 above it.
        out.push_back({IDB_PANEL_PATTERN + step, "panel_pattern_" + std::to_string(kDpis[step]) + ".png", false,
                       RenderPng({1, height, 1.0, PanelStrip(height, step == 0 ? 1 : 2)})});
    }
    AddCropPieces(out, IDB_CROP_APPLY_LEFT, "crop_apply", true, false);
    AddCropPieces(out, IDB_CROP_APPLY_PRESSED_LEFT, "crop_apply_pressed", true, true);
    AddCropPieces(out, IDB_CROP_CANCEL_LEFT, "crop_cancel", false, false);
    AddCropPieces(out, IDB_CROP_CANCEL_PRESSED_LEFT, "crop_cancel_pressed", false, true);
    out.push_back({IDB_TASK_DIALOG_SAVE, "task_dialog_save.png", false, RenderPng({32, 32, 1.0, TaskDialogSave()})});
    // The emblem is drawn in a 32-unit grid, so a unit of 8 fills the 256 pixels.
    out.push_back({IDB_WELCOME_LOGO, "welcome_logo.png", false, RenderPng({256, 256, 8.0, ProgramIcon()})});
    out.push_back({IDB_ZOOM_OUT, "zoom_out.png", false, RenderPng({16, 16, 1.0, ZoomGlyph(false)})});
    out.push_back({IDB_ZOOM_IN, "zoom_in.png", false, RenderPng({16, 16, 1.0, ZoomGlyph(true)})});
    // Twice the pixels and twice the unit: the glyph keeps its 16-unit grid and is redrawn sharply
    // instead of being enlarged.
    out.push_back({IDB_ZOOM_OUT_2X, "zoom_out_2x.png", false, RenderPng({32, 32, 2.0, ZoomGlyph(false)})});
    out.push_back({IDB_ZOOM_IN_2X, "zoom_in_2x.png", false, RenderPng({32, 32, 2.0, ZoomGlyph(true)})});
    for (const Icon& icon : Icons()) {
        std::vector<int> sizes{16, 20, 24, 32, 40, 48, 64};
        // Of the icons listed, only the program's own asks for this size, which makes an eighth
        // entry in its file.
        if (icon.large) sizes.push_back(256);
        out.push_back({icon.id, icon.name + ".ico", true, RenderIcon(icon.draw, sizes)});
    }
    return out;
}

// Draws the same button three times per density, shifted so that a different part lands on a
// narrow surface, instead of cutting up one finished image. The pieces therefore line up when they
// are put side by side.
void AddCropPieces(std::vector<Output>& out, int leftId, const std::string& name, bool apply, bool pressed) {
    const char* parts[3] = {"left", "middle", "right"};
    for (int step = 0; step < 4; ++step) {
        const double unit = kDpis[step] / 96.0;
        const int cap = Scale(6, kDpis[step]);
        const int height = Scale(24, kDpis[step]);
        // The button is built from its rounded caps, so the pieces add up exactly. At 120 dpi a
        // cap of 7.5 becomes 8 and the whole is 17 pixels, not the 16 that 13 units would round
        // to.
        const int whole = 2 * cap + 1;
        const Drawer button = CropButton(apply, pressed);
        // Each piece shows its columns of the whole button, drawn 13 units wide.
        const int offsets[3] = {0, cap, cap + 1};
        // These must add up to whole, and each offset above must equal the sum of the widths
        // before it.
        const int widths[3] = {cap, 1, cap};
        for (int part = 0; part < 3; ++part) {
            const int offset = offsets[part];
            const Drawer piece = [=](cairo_t* cr) {
                // Undoes the scale RenderPng has set, so that the shift below is in whole pixels.
                // The last scale then stretches the 13 units over the button: at 120 dpi, 17 / 13
                // across but 1.25 down.
                cairo_scale(cr, 1 / unit, 1 / unit);
                cairo_translate(cr, -offset, 0);
                cairo_scale(cr, whole / 13.0, unit);
                button(cr);
            };
            // Twelve ids in a row from leftId: 0 to 3 are the left cap by density, 4 to 7 the
            // middle, 8 to 11 the right cap. The middle at 144 dpi is leftId + 6.
            out.push_back({leftId + 4 * part + step,
                           name + "_" + parts[part] + "_" + std::to_string(kDpis[step]) + ".png", false,
                           RenderPng({widths[part], height, unit, piece})});
        }
    }
}

// Replaces what the file held. Empty bytes leave an empty file, which is how the stamp is made; if
// the file can't be opened the write does nothing and the result is false.
bool Write(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    // Runs before the arguments are looked at, so --rc lists the same files, in the same order, as
    // a normal run writes.
    const std::vector<Output> outputs = Render();
    if (argc == 2 && std::string(argv[1]) == "--rc") {
        // The id, the resource type and the bare file name without the output folder; the reader
        // of these lines has to find the folder itself.
        for (const Output& o : outputs) std::printf("%d %s \"%s\"\n", o.id, o.icon ? "ICON" : "RCDATA", o.file.c_str());
        return 0;
    }
    // Exit code 2 is for wrong arguments, 1 for a picture or stamp that could not be made.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <output folder> <stamp file> | --rc\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // Makes missing parent folders too, and accepts a folder that is already there.
    std::filesystem::create_directories(folder);
    for (const Output& o : outputs) {
        // The first failure ends the run before the stamp is touched; files written up to then
        // stay in the folder.
        if (o.bytes.empty() || !Write(folder / o.file, o.bytes)) {
            std::fprintf(stderr, "generate_images: cannot make %s\n", o.file.c_str());
            return 1;
        }
    }
    // The stamp comes last, so its time is renewed only after the pictures have been written. Its
    // path is used as given, not taken from the output folder.
    return Write(argv[2], {}) ? 0 : 1;
}
