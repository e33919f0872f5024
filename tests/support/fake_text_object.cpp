/*
 * Imitates text measuring, drawing and in-place editing without fonts or a window. A text object,
 * its drawers and its editors share one FakeTextState, so a drawer uses the text, colour and font
 * of the moment. An editor keeps the typed text to itself: typing only reports a size, and a
 * commit hands the old and new text to the events receiver, which must call SetText for the object
 * to change. The state's openEditor decides which editor is live; one that is not open ignores
 * moves and commits and reports nothing.
 */
#include "support/fake_text_object.h"

#include <algorithm>
#include <cmath>

namespace CairoEditor::Testing {

// What a text object and the drawers and editors it made share, so that each
// of them may outlive the others.
struct FakeTextState {
    FakeTextMetrics metrics;
    std::string text;
    Color color;
    std::string fontFace;
    double fontSize = 0.0;
    bool objectAlive = true;
    bool commitOnClose = true;
    // Not owned. Cleared when that editor or the text object is destroyed, and replaced when
    // another editor is created.
    FakeTextEditor* openEditor = nullptr;
    int editorsCreated = 0;
    int overlappingEditors = 0;
    int drawersCreated = 0;
    std::vector<Point> drawPositions;
};

namespace {

// Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2, where std::round would give
// -3.
double RoundToPixel(double value) { return std::floor(value + 0.5); }

double Scale(const FakeTextMetrics& metrics, double fontSize) {
    // Turns scaling off and keeps the division below away from zero. With a reference of 16, font
    // size 24 gives a scale of 1.5.
    if (metrics.referenceFontSize <= 0.0) return 1.0;
    return fontSize / metrics.referenceFontSize;
}

std::vector<std::string> SplitLines(const std::string& text) {
    // Starting with one line makes empty text one line high, and "a\n" two lines with the last one
    // empty.
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(c);
        }
    }
    return lines;
}

// UTF-8 continuation bytes have the form 10xxxxxx, so the top two bits identify them.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::size_t CountCodePoints(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return !IsContinuationByte(c); }));
}

Point MeasureFakeText(const std::string& text, const FakeTextMetrics& metrics, double fontSize) {
    const std::vector<std::string> lines = SplitLines(text);
    std::size_t widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, CountCodePoints(line));
    const double scale = Scale(metrics, fontSize);
    // With the default metrics "ab\ncde" has a widest line of 3 cells: 3 * 8 + 2 * 4 = 32 wide and
    // 2 * 16 = 32 high. The margin goes into the width only.
    const double width = (static_cast<double>(widest) * metrics.glyphWidth + 2.0 * metrics.margin) * scale;
    const double height = static_cast<double>(lines.size()) * metrics.lineHeight * scale;
    return {width, height};
}

FakeTextObject::FakeTextObject(const FakeTextMetrics& metrics, std::shared_ptr<FakeTextObjectRegistry> registry)
    : state_(std::make_shared<FakeTextState>()), registry_(std::move(registry)) {
    state_->metrics = metrics;
    if (!registry_) return;
    // The list holds raw pointers, so the destructor has to remove this one. Without a registry
    // the object works but is listed nowhere.
    registry_->live.push_back(this);
    ++registry_->created;
}

FakeTextObject::~FakeTextObject() {
    // An editor that outlives its text object becomes inert.
    state_->objectAlive = false;
    // An editor destroyed later then finds itself closed and skips its final report.
    state_->openEditor = nullptr;
    if (!registry_) return;
    auto& live = registry_->live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

std::string FakeTextObject::GetText() const { return state_->text; }
void FakeTextObject::SetText(const std::string& text) { state_->text = text; }
void FakeTextObject::SetColor(const Color& color) { state_->color = color; }

void FakeTextObject::SetFont(const std::string& faceName, double size) {
    state_->fontFace = faceName;
    state_->fontSize = size;
}

std::unique_ptr<TextObjectInterface::Drawer> FakeTextObject::CreateDrawer(cairo_t* context) {
    ++state_->drawersCreated;
    return std::make_unique<FakeTextDrawer>(state_, context);
}

std::unique_ptr<TextObjectInterface::Editor> FakeTextObject::CreateEditor(Editor::Events* events, double x, double y) {
    ++state_->editorsCreated;
    // Tested before the pointer is replaced below. From then on the older editor counts as closed,
    // so even its destructor reports nothing.
    if (state_->openEditor) ++state_->overlappingEditors;
    auto editor = std::make_unique<FakeTextEditor>(state_, events, x, y);
    state_->openEditor = editor.get();
    return editor;
}

void FakeTextObject::SetCommitOnClose(bool commitOnClose) { state_->commitOnClose = commitOnClose; }
const Color& FakeTextObject::GetColor() const { return state_->color; }
const std::string& FakeTextObject::GetFontFace() const { return state_->fontFace; }
double FakeTextObject::GetFontSize() const { return state_->fontSize; }
const FakeTextMetrics& FakeTextObject::GetMetrics() const { return state_->metrics; }
FakeTextEditor* FakeTextObject::GetOpenEditor() const { return state_->openEditor; }
int FakeTextObject::GetEditorsCreated() const { return state_->editorsCreated; }
int FakeTextObject::GetOverlappingEditors() const { return state_->overlappingEditors; }
int FakeTextObject::GetDrawersCreated() const { return state_->drawersCreated; }
const std::vector<Point>& FakeTextObject::GetDrawPositions() const { return state_->drawPositions; }

FakeTextDrawer::FakeTextDrawer(std::shared_ptr<FakeTextState> state, cairo_t* context)
    : state_(std::move(state)), context_(context) {}

void FakeTextDrawer::Measure(double& width, double& height) {
    const Point size = MeasureFakeText(state_->text, state_->metrics, state_->fontSize);
    width = size.x;
    height = size.y;
}

void FakeTextDrawer::Draw(double x, double y) {
    // Recorded before the null check, so positions can be tested without a cairo context.
    state_->drawPositions.push_back({x, y});
    if (!context_) return;
    const FakeTextMetrics& metrics = state_->metrics;
    const double scale = Scale(metrics, state_->fontSize);
    const double cellWidth = metrics.glyphWidth * scale;
    const double cellHeight = metrics.lineHeight * scale;
    // Like text drawn by the system, the placeholder must not disturb the
    // caller's path or graphics state.
    cairo_path_t* callerPath = cairo_copy_path(context_);
    // This saves the matrix and source but not the current path, which is why the path is copied
    // separately.
    cairo_save(context_);
    // Makes x and y device pixels whatever zoom or offset the caller has set.
    cairo_identity_matrix(context_);
    cairo_new_path(context_);
    cairo_set_source_rgb(context_, state_->color.red, state_->color.green, state_->color.blue);
    const std::vector<std::string> lines = SplitLines(state_->text);
    for (std::size_t row = 0; row < lines.size(); ++row) {
        std::size_t column = 0;
        for (char c : lines[row]) {
            if (IsContinuationByte(c)) continue;
            // Blanks draw nothing but still advance the column, so the cells line up with the
            // measured width.
            if (c != ' ' && c != '\t') {
                // With the default metrics and x = 10, column 2 starts at 10 + 4 + 16 = 30, and
                // its rectangle at 31 is 6 wide.
                const double left = x + metrics.margin * scale + static_cast<double>(column) * cellWidth;
                const double top = y + static_cast<double>(row) * cellHeight;
                // A gap around each cell keeps the glyphs apart on screen.
                cairo_rectangle(context_, left + 1, top + 2, cellWidth - 2, cellHeight - 4);
            }
            ++column;
        }
    }
    cairo_fill(context_);
    // The copied path is in user-space coordinates, so the caller's matrix must be back before the
    // path is appended.
    cairo_restore(context_);
    cairo_new_path(context_);
    cairo_append_path(context_, callerPath);
    cairo_path_destroy(callerPath);
}

// The control starts with a snapshot of the object's text; a later SetText on the object does not
// reach it. The initialiser reads state_, which is declared first and so already set.
FakeTextEditor::FakeTextEditor(std::shared_ptr<FakeTextState> state, Events* events, double x, double y)
    : state_(std::move(state)), events_(events), controlText_(state_->text),
      position_(RoundToPixel(x), RoundToPixel(y)) {}

FakeTextEditor::~FakeTextEditor() {
    if (!IsOpen()) return;
    // The window layer's control reports its text once more when it is
    // destroyed. It counts as closed during that report, so nothing the
    // receiver does reaches this half-destroyed editor.
    const bool commit = state_->commitOnClose;
    state_->openEditor = nullptr;
    if (commit && events_) events_->OnTextChanged(state_->text, controlText_);
}

bool FakeTextEditor::IsOpen() const { return state_->objectAlive && state_->openEditor == this; }

void FakeTextEditor::Move(double x, double y) {
    if (!IsOpen()) return;
    position_ = Point(RoundToPixel(x), RoundToPixel(y));
    moves_.push_back(position_);
}

void FakeTextEditor::Commit() {
    if (!IsOpen()) return;
    // Counted even without a receiver, and before the report, because this editor may be gone
    // afterwards.
    ++commits_;
    // Copies, because the receiver may delete this editor while it is told.
    Events* events = events_;
    const std::string oldText = state_->text;
    const std::string newText = controlText_;
    if (events) events->OnTextChanged(oldText, newText);
}

void FakeTextEditor::Type(const std::string& text) { SetControlText(controlText_ + text); }

void FakeTextEditor::SetControlText(const std::string& text) {
    // The text changes even in a closed editor; only the size report is held back.
    controlText_ = text;
    ReportSize();
}

void FakeTextEditor::SimulateResize(double width, double height) {
    if (IsOpen() && events_) events_->OnResize(width, height);
}

void FakeTextEditor::ReportSize() {
    // Measures the uncommitted control text, not the object's, but with the object's current font
    // size.
    const Point size = MeasureFakeText(controlText_, state_->metrics, state_->fontSize);
    SimulateResize(size.x, size.y);
}

}  // namespace CairoEditor::Testing
