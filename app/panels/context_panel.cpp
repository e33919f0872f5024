/*
 * Shows the options of the active tool and carries choices both ways. When the frame reports
 * another tool, the panel reads that tool's values, selects the matching buttons and lays out the
 * rows that suit it. When the user picks a button, the row's callback writes the value into the
 * active tool and notifies the frame. The active tool is asked for anew on each event, and the
 * tool, not the panel, holds the option values.
 */
#include "app/panels/context_panel.h"

#include "app/editor_frame.h"
#include "app/images/gdiplus_image_helpers.h"
#include "app/images/image_resource.h"
#include "app/panels/context_styles.h"
#include "app/tools/image_object_crop.h"
#include "app/tools/tool.h"
#include "app/screen_dpi.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/mul_div.h"
#include "platform/win/paint.h"
#include "platform/win/text.h"
#include "platform/win/window.h"
#include "services/dpi_resources.h"
#include "services/log.h"
#include "services/log_events.h"
#include "services/usage_events.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace context_styles;

namespace {

constexpr int kPanelHeight = 34;
constexpr UINT kPatternId = 438;
constexpr int kApplyCrop = 1010;
constexpr int kCancelCrop = 1011;
constexpr std::int32_t kArrowWidthEvent = 26857;
constexpr int kLeftMargin = 5;
constexpr int kRightMargin = 6;

bool NameIn(const std::string& name, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}
bool IsArrowTool(const std::string& name) { return name == "arrow"; }
bool IsTextTool(const std::string& name) { return name == "text"; }
bool IsShapeTool(const std::string& name) { return NameIn(name, {"circle", "line", "rectangle", "star"}); }
bool HasWidthOption(const std::string& name) {
    return NameIn(name, {"circle", "line", "pen", "rectangle", "star", "arrow"});
}
bool HasColorOption(const std::string& name) {
    return NameIn(name, {"arrow", "circle", "line", "pen", "rectangle", "star", "text"});
}
// Applied both when a tool becomes active and when a colour is picked, so that the two paths agree
// on the pen's half opacity.
double ColorAlphaFor(const std::string& name) { return name == "pen" ? 0.5 : 1.0; }

// The pairs are in palette order, so a button's position in the row is its palette index.
std::vector<ImagePair> PalettePairs() {
    std::vector<ImagePair> pairs;
    for (int i = 0; i < kPaletteSize; ++i) pairs.push_back({PaletteAt(i).normalImage, PaletteAt(i).selectedImage});
    return pairs;
}

// A null window gives 0, so a row that has no window takes up no room in the layout sums.
int WindowWidth(HWND window) {
    RECT r{};
    if (window) GetWindowRect(window, &r);
    return r.right - r.left;
}
SIZE WindowSize(HWND window) {
    RECT r{};
    if (window) GetWindowRect(window, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace

// The row callbacks capture this, so the panel must stay at one address for as long as it lives.
// Notices from the frame can arrive from here on, before the window exists; Layout returns early
// until then.
ContextPanel::ContextPanel(EditorFrame* frame, const std::array<Tool*, 4>& shapeTools)
    : frame_(frame),
      shapeTools_(shapeTools),
      arrowType_([this](int i) { OnArrowTypeSelected(i); }, true),
      font_([this](int i) { OnFontSelected(i); }, false),
      textBackground_([this](int i) { OnTextBackgroundSelected(i); }, false),
      shape_([this](int i) { OnShapeSelected(i); }, false),
      color_([this](int i) { OnColorSelected(i); }, false),
      width_([this](int i) { OnWidthSelected(i); }, false) {
    if (frame_) frame_->AddSubscriber(this);
}

ContextPanel::~ContextPanel() {
    // The frame may notify after the panel is gone otherwise.
    if (frame_) frame_->RemoveSubscriber(this);
    // Messages sent during destruction are handled by this object, so the window has to go while
    // the members are still alive.
    if (IsWindow()) DestroyWindow();
}

int ContextPanel::GetPanelHeight() {
    // The word class makes the name mean the type, even where something else called ScreenDpi is
    // in scope.
    class ScreenDpi dpi;
    return dpi.ScaleY(kPanelHeight);
}

HWND ContextPanel::CreatePanel(HWND parent) {
    // The colours and the pattern are set before Create, so that the first erase already has them.
    SetDarkBackground();
    SetWhiteText();
    const int height = GetPanelHeight();
    if (const auto pattern = LoadImageResource(GetDpiResourceId(kPatternId))) {
        HBITMAP strip = CreateHBitmapFromImage(pattern.get(), height);
        SetPatternBitmap(strip);
        // SetPatternBitmap has taken its own copy, so the strip is still ours to delete.
        if (strip) DeleteObject(strip);
    }
    // Create sends WM_CREATE, so OnCreate has built the rows by the time it returns. Each later
    // change of size lays them out again through OnSize.
    return Create(parent, RECT{0, 0, 100, height}, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
}

LRESULT ContextPanel::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    // Each pair is a button's normal and selected picture, as in PalettePairs. The order of the
    // pairs must fit the conversions between index and value used by the handlers, such as
    // ArrowTypeFromIndex.
    arrowType_.Create(m_hWnd, {{450, 462}, {442, 454}, {446, 458}}, 5);
    width_.Create(m_hWnd, {{414, 418}, {422, 426}, {430, 434}}, 5);
    font_.Create(m_hWnd, {{466, 470}, {482, 486}, {474, 478}}, 5);
    textBackground_.Create(m_hWnd, {{498, 502}, {490, 494}, {506, 510}}, 6);
    color_.Create(m_hWnd, PalettePairs(), 0);
    shape_.Create(m_hWnd, {{538, 542}, {514, 518}, {546, 550}, {522, 526}}, 5);
    crop_.Create(m_hWnd);
    return 0;
}

LRESULT ContextPanel::OnSize(UINT, WPARAM, LPARAM, BOOL&) {
    Layout();
    return 0;
}

// The colour row sits at the right edge, the width row in the middle of the panel, and the text
// background row in the gap between the left row and the colours. Without an active tool the name
// is empty, matches no test, and every row is hidden.
void ContextPanel::Layout() {
    if (!IsWindow()) return;
    RECT client;
    GetClientRect(&client);
    const std::string name = frame_ && frame_->GetActiveTool() ? frame_->GetActiveTool()->GetName() : std::string();
    auto place = [&](HWND row, bool shown, int x) {
        if (!row) return;
        if (shown) {
            // The row keeps its own size and is centred in height: a row of 24 in a client height
            // of 34 is put at 5.
            const SIZE size = WindowSize(row);
            ::SetWindowPos(row, nullptr, x, (client.bottom - size.cy) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        ::ShowWindow(row, shown ? SW_SHOW : SW_HIDE);
    };
    int leftEdge = 0;
    struct Left {
        HWND row;
        bool shown;
    };
    // These rows share the left margin. Their tests exclude one another, so at most one is shown
    // and sets leftEdge; with the pen none is, and it stays 0.
    const Left left[] = {{arrowType_.m_hWnd, IsArrowTool(name)},
                         {font_.m_hWnd, IsTextTool(name)},
                         {shape_.m_hWnd, IsShapeTool(name)},
                         {crop_.m_hWnd, name == "crop"}};
    for (const Left& row : left) {
        place(row.row, row.shown, kLeftMargin);
        if (row.shown) leftEdge = kLeftMargin + WindowWidth(row.row);
    }
    const bool colour = HasColorOption(name);
    const int colourLeft = colour ? client.right - kRightMargin - WindowWidth(color_.m_hWnd) : 0;
    place(color_.m_hWnd, colour, colourLeft);
    place(width_.m_hWnd, HasWidthOption(name), (client.right - WindowWidth(width_.m_hWnd)) / 2);
    // Centred in the gap: with leftEdge 105, colourLeft 405 and a row 100 wide, x is 105 + (405 -
    // 105 - 100) / 2 = 205.
    place(textBackground_.m_hWnd, IsTextTool(name),
          leftEdge + (colourLeft - leftEdge - WindowWidth(textBackground_.m_hWnd)) / 2);
}

LRESULT ContextPanel::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL&) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    if (!info || !IsWindow()) return 0;
    // The width row is centred, so each half of the panel must hold half of it plus the colour
    // row. For rows of 101 and 200 that is (51 + 200) * 2 + 60 = 562; the 60 leaves 30 on each
    // side for margins and gaps.
    info->ptMinTrackSize.x = ((WindowWidth(width_.m_hWnd) + 1) / 2 + WindowWidth(color_.m_hWnd)) * 2 + 60;
    info->ptMinTrackSize.y = WindowSize(m_hWnd).cy;
    return 0;
}

LRESULT ContextPanel::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    const int command = LOWORD(wParam);
    if (command != kApplyCrop && command != kCancelCrop) {
        // Clearing handled lets the message map pass other commands on instead of swallowing them
        // here.
        handled = FALSE;
        return 0;
    }
    OnCropCommand(command);
    return 0;
}

void ContextPanel::OnCropCommand(int command) {
    if (!frame_) return;
    // The cast also gives null when there is no active tool, so the check below covers both cases.
    auto* crop = dynamic_cast<ImageObjectCrop*>(frame_->GetActiveTool());
    // The buttons are meant for the crop frame; with another tool they do nothing.
    if (!crop) return;
    if (command == kApplyCrop) {
        crop->Apply();
    } else {
        LogCropCanceling();
        crop->Cancel();
    }
    // The tool is cleared only after Apply or Cancel has run on it. The null sender keeps this
    // panel from taking the notice for its own.
    frame_->SetActiveTool(nullptr);
    frame_->NotifyActiveToolChanged(nullptr);
}

// A notice that names this panel as sender, such as the one from OnShapeSelected, is ignored.
// Otherwise the buttons follow the tool's values; the one thing written back to the tool is the
// colour's opacity.
void ContextPanel::OnActiveToolChanged(EditorFrameEventSubscriber* sender) {
    if (sender == this || !frame_) return;
    Tool* tool = frame_->GetActiveTool();
    if (!tool) return;
    const std::string name = tool->GetName();
    if (name.empty()) return;
    if (IsArrowTool(name)) {
        const int type = tool->GetInt("type");
        // At -1 the arrow row keeps the button it had.
        if (type != -1) arrowType_.SelectButton(IndexFromArrowType(type));
    }
    if (HasWidthOption(name)) width_.SelectButton(IndexFromWidth(tool->GetInt("width")));
    if (IsTextTool(name)) {
        font_.SelectButton(FontIndexFromName(platform::Utf8ToWide(tool->GetString("font"))));
        CairoEditor::Color background;
        tool->GetColor("text_background", background);
        textBackground_.SelectButton(ButtonFromTextBackground(TextBackgroundIndexOf(PackColor(background, true))));
    }
    if (HasColorOption(name)) {
        CairoEditor::Color colour;
        tool->GetColor("color", colour);
        // The tool keeps its red, green and blue, but its opacity is forced to the tool's
        // standard: a pen colour with alpha 1.0 is written back with 0.5. Nothing is written when
        // it already matches.
        const CairoEditor::Color expected(colour.red, colour.green, colour.blue, ColorAlphaFor(name));
        if (!(colour == expected)) tool->SetColor("color", expected);
        color_.SelectButton(PaletteIndexOf(PackColor(colour, false)));
    }
    if (IsShapeTool(name)) shape_.SelectButton(ShapeButtonOf(name));
    Layout();
}

void ContextPanel::NotifyOption() {
    if (frame_) frame_->NotifyToolOptionChanged(this, false);
}

void ContextPanel::Count(std::int32_t id) {
    // A counter put into countUsage_ replaces the default one.
    if (countUsage_)
        countUsage_(id);
    else
        CountUsageEvent(id);
}

void ContextPanel::OnArrowTypeSelected(int index) {
    Tool* tool = frame_ ? frame_->GetActiveTool() : nullptr;
    if (!tool) return;
    LogArrowTypeChanging(index);
    const int type = ArrowTypeFromIndex(index);
    // An index that maps to no type leaves the tool's type alone, though the frame is still
    // notified.
    if (type != -1) tool->SetInt("type", type);
    NotifyOption();
}

void ContextPanel::OnWidthSelected(int index) {
    Tool* tool = frame_ ? frame_->GetActiveTool() : nullptr;
    if (!tool) return;
    LogWidthChanging(index);
    if (tool->GetName() == "arrow") Count(kArrowWidthEvent);
    tool->SetInt("width", WidthFromIndex(index));
    NotifyOption();
}

void ContextPanel::OnFontSelected(int index) {
    Tool* tool = frame_ ? frame_->GetActiveTool() : nullptr;
    if (!tool) return;
    // Tools store the font name in UTF-8 while the font list uses wide strings;
    // OnActiveToolChanged converts the other way.
    const std::string name = platform::WideToUtf8(FontNameFromIndex(index));
    LogFontChanging(name);
    tool->SetString("font", name);
    NotifyOption();
}

void ContextPanel::OnColorSelected(int index) {
    Tool* tool = frame_ ? frame_->GetActiveTool() : nullptr;
    if (!tool) return;
    const std::string name = tool->GetName();
    const COLORREF value = PaletteColor(index);
    const CairoEditor::Color colour = ToColor(value, ColorAlphaFor(name));
    if (name == "crop") {
        tool->SetColor("color", colour);
    } else {
        LogColorChanging(index);
        tool->SetColor("color", colour);
        // The shadow colour is derived from the picked one and has alpha 0.4 whatever the tool's
        // own opacity, so a pen gets 0.5 for the stroke colour and 0.4 here.
        tool->SetColor("shadow_color", ToColor(ShadowColorOf(value), 0.4));
    }
    NotifyOption();
    color_.SelectButton(index);
}

void ContextPanel::OnTextBackgroundSelected(int index) {
    Tool* tool = frame_ ? frame_->GetActiveTool() : nullptr;
    if (!tool) return;
    // An index outside 0 to 2 falls back to the first button: 5 becomes 0.
    if (index < 0 || index > 2) index = 0;
    const int background = TextBackgroundFromButton(index);
    const DWORD packed = TextBackgroundColor(background);
    // The packed alpha is scaled from 0..255 to the 0..1 that Color takes, so 255 becomes 1.0.
    tool->SetColor("text_background", ToColor(packed, AlphaOf(packed) / 255.0));
    LogBackgroundColorChanging(background);
    // Keep the text readable on its new background.
    CairoEditor::Color text;
    tool->GetColor("color", text);
    const DWORD textColour = PackColor(text, false);
    // -1 means the text colour stays. Black text on background 0 turns white and white text on
    // background 1 turns black; other pairings are left alone. The colour button is moved as well,
    // so that the row shows what the tool now holds.
    int newColour = -1;
    if (background == 0 && textColour == kPaletteBlack) newColour = PaletteIndexOf(kPaletteWhite);
    if (background == 1 && textColour == kPaletteWhite) newColour = PaletteIndexOf(kPaletteBlack);
    if (newColour >= 0) {
        tool->SetColor("color", ToColor(PaletteColor(newColour), 1.0));
        LogColorChanging(newColour);
        color_.SelectButton(newColour);
    }
    NotifyOption();
}

void ContextPanel::OnShapeSelected(int index) {
    if (!frame_) return;
    const std::string wanted = ShapeNameAt(index);
    Tool* tool = nullptr;
    // Empty slots are skipped, and if two tools had the wanted name the later one would be taken.
    // With no match the active tool stays.
    for (Tool* shape : shapeTools_)
        if (shape && shape->GetName() == wanted) tool = shape;
    if (!tool) return;
    LogToolChanging(wanted);
    // The tool is made active before the notice goes out, because subscribers ask the frame for
    // the active tool when they are told, as OnActiveToolChanged does here.
    frame_->SetActiveTool(tool);
    frame_->NotifyActiveToolChanged(this);
    frame_->FinishEditing();
}
