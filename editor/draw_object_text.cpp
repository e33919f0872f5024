/*
 * Lays out, draws and edits a text whose box follows the measured size of the text. Measurements
 * come back in device pixels and are converted to canvas units before they reach the box, while
 * font sizes go the other way. Outside editing the box is measured on every draw; during editing
 * the edit control reports its size through OnResize. A commit runs from CommitIfEditing through
 * the manager to the control and returns as OnTextChanged, which records the change, stores the
 * text and ends the edit.
 */
#include "editor/draw_object_text.h"

#include "editor/callback_interface.h"
#include "editor/edit_controls_manager.h"
#include "editor/options_interface.h"
#include "editor/painter_interface.h"
#include "editor/scene_text_visitors.h"
#include "editor/text_handles.h"
#include "editor/viewport.h"

#include <algorithm>
#include <cmath>

namespace CairoEditor {

namespace {

// Committing closes the edit control, and the control reports its text once
// more while it closes; that report, and any other that a commit causes, is
// not a second change.
bool textChangeInProgress = false;

// A plain flag is enough because OnTextChanged, which opens the scope, returns early while it is
// set, so scopes never nest. The flag is shared by all text objects, so a report to another text
// during a commit is dropped as well.
class TextChangeScope {
public:
    TextChangeScope() { textChangeInProgress = true; }
    ~TextChangeScope() { textChangeInProgress = false; }
    TextChangeScope(const TextChangeScope&) = delete;
    TextChangeScope& operator=(const TextChangeScope&) = delete;
};

Color WithAlpha(const Color& color, double alpha) { return Color(color.red, color.green, color.blue, alpha); }

}  // namespace

DrawObjectText::DrawObjectText(OptionsInterface* options, PainterInterface* painter, const Point& position,
                               EditControlsManager* editControls, Viewport* viewport, CallbackInterface* host)
    : MoveableObject(painter), viewport(viewport), editControls(editControls), host(host) {
    typeName = "text";
    changed = true;
    // Created before the options are read, since SetFontSize passes the font on to it. The font
    // name is likewise read before the size, so that both arrive together.
    if (host) textInterface = host->CreateTextObject();
    if (options) {
        options->GetOption("color", color);
        options->GetOption("font", font);
        double size = 0.0;
        if (options->GetOption("font_size", size)) SetFontSize(size);
        options->GetOption("text_background", background);
    }
    // The box is a single point until the text is measured or the edit control reports a size.
    bounds = BoundingBox(position, position);
    dirtyBounds = bounds;
}

// The copy gets a text interface of its own, because the manager recognises an edit by the
// interface pointer and a shared one would make both objects count as being edited. The cached
// font is left at its defaults, so the first font set reaches the new interface.
DrawObjectText::DrawObjectText(const DrawObjectText& other)
    : MoveableObject(other),
      TextObjectInterface::Editor::Events(),
      DrawObject::TextContent(),
      color(other.color),
      background(other.background),
      font(other.font),
      fontSize(other.fontSize),
      fresh(other.fresh),
      hasContent(other.hasContent),
      viewport(other.viewport),
      editControls(other.editControls),
      host(other.host) {
    if (host) textInterface = host->CreateTextObject();
    SetText(other.GetText());
    // Restored after SetText, which sets the flag.
    changed = other.changed;
    // Handles refer to the object they belong to, so a selected copy needs its own set.
    if (state == Selected) handles = std::make_shared<TextHandles>(*this, painter);
}

// The edit-controls manager may be gone already when the last holder lets
// the text go; the edit control of a text interface that is gone stays inert.
DrawObjectText::~DrawObjectText() = default;

void DrawObjectText::SetControlPoints(const std::vector<Point>& points) {
    if (points.size() < 2) return;
    // Through Move, so that an open edit control follows the box.
    Move(points[0] - bounds.TopLeft());
    // The text interface is not told here; the next DrawText or MeasureText passes it the new
    // size.
    fontSize = points[1].x;
    RelayHandles();
    changed = true;
}

std::vector<Point> DrawObjectText::GetControlPoints() const { return {bounds.TopLeft(), Point(fontSize, 0.0)}; }

void DrawObjectText::OnDpiChanged() {
    if (handles) handles->CreateMarkers(painter);
    changed = true;
}

bool DrawObjectText::HitTest(const Point& point) { return bounds.IsValid() && bounds.Contains(point); }

void DrawObjectText::Draw() {
    if (!painter) return;
    painter->NewPath();
    // The path has been cleared by now, so a fresh text leaves neither old path nor box behind.
    if (fresh) return;
    if (IsEditing()) {
        // The edit control shows the text itself.
        const Color fill = preview ? WithAlpha(background, PreviewAlpha) : background;
        painter->FillRoundedRect(bounds.TopLeft(), bounds.BottomRight(), CornerRadius, fill);
    } else {
        DrawText();
    }
    // DrawText may have resized the box, so the repaint area and the handles are brought in line
    // only afterwards.
    dirtyBounds = bounds;
    RelayHandles();
}

void DrawObjectText::DrawText() {
    cairo_t* context = painter->GetContext();
    if (!textInterface || !context) return;
    textInterface->SetColor(GetDrawColor(color));
    // The font must be set before the drawer is created and measured, or the box would be sized
    // for the previous font.
    SetInterfaceFont(font, DeviceFontSize());
    std::unique_ptr<TextObjectInterface::Drawer> drawer = textInterface->CreateDrawer(context);
    if (!drawer) return;
    double width = 0.0;
    double height = 0.0;
    drawer->Measure(width, height);
    const Point size = ToCanvasDistance(Point(width, height));
    const Point topLeft = bounds.TopLeft();
    // The top-left corner stays and the box grows right and down. At a scale of 2, a text of 100 x
    // 40 pixels is 50 x 20 on the canvas and gets a 64 x 34 box with the padding of 7 on each
    // side.
    bounds = BoundingBox(topLeft, topLeft + size + 2.0 * Padding);
    const Color fill = preview ? WithAlpha(background, PreviewAlpha) : background;
    painter->FillRoundedRect(topLeft, bounds.BottomRight(), CornerRadius, fill);
    double x = topLeft.x + Padding;
    double y = topLeft.y + Padding;
    // The drawer takes device coordinates. Rounding down puts the text on whole pixels.
    cairo_user_to_device(context, &x, &y);
    drawer->Draw(std::floor(x), std::floor(y));
}

void DrawObjectText::DrawMarkers() {
    if (painter) painter->NewPath();
    if (fresh || IsEditing() || !handles) return;
    handles->Draw();
}

bool DrawObjectText::OnMouseEvent(const MouseEvent& event) {
    if (!handles) return false;
    // Handling the event can lead to OnStateChange or OnWithdrawn, which reset the member; the
    // call must therefore run on the local copy.
    const std::shared_ptr<TextHandles> keep = handles;
    return keep->OnMouseEvent(event);
}

bool DrawObjectText::Move(const Point& offset) {
    bounds.Offset(offset);
    dirtyBounds.Offset(offset);
    // The control has its own position in the manager, so it is shifted by the same canvas offset
    // to stay over the box.
    if (IsEditing()) editControls->MoveBy(textInterface.get(), offset);
    RelayHandles();
    changed = true;
    return true;
}

std::shared_ptr<DrawObject> DrawObjectText::Clone() const {
    return std::shared_ptr<DrawObjectText>(new DrawObjectText(*this));
}

bool DrawObjectText::UpdateCursor(const Point& point) {
    if (!handles) return false;
    const std::shared_ptr<TextHandles> keep = handles;
    return keep->UpdateCursor(point);
}

bool DrawObjectText::OnStateChange(int newState) {
    if (newState == Selected) {
        // New handles are made on each selection, even if some exist already.
        handles = std::make_shared<TextHandles>(*this, painter);
    } else if (newState == Normal) {
        // Leaving the selection keeps what was typed, unlike withdrawal, which drops it.
        CommitIfEditing();
        handles.reset();
    }
    return true;
}

void DrawObjectText::OnWithdrawn() {
    // Withdrawal runs inside an undo or a redo, where no change may be
    // recorded: the control is closed without committing what was typed.
    if (IsEditing()) editControls->EndEdit(textInterface.get());
    handles.reset();
}

bool DrawObjectText::SetOption(const std::string& key, const Color& value) {
    if (key == "color") {
        SetColour(value);
        return true;
    }
    if (key == "text_background") {
        SetBackground(value);
        return true;
    }
    return false;
}

bool DrawObjectText::SetOption(const std::string& key, const std::string& value) {
    if (key != "font") return false;
    SetFont(value);
    return true;
}

bool DrawObjectText::SetOption(const std::string& key, double value) {
    if (key != "font_size") return false;
    // A damaged setting must not reach the measurements.
    if (!std::isfinite(value)) return false;
    SetFontSize(value);
    return true;
}

bool DrawObjectText::GetOption(const std::string& key, Color& value) {
    if (key == "color") {
        value = color;
        return true;
    }
    if (key == "text_background") {
        value = background;
        return true;
    }
    return false;
}

bool DrawObjectText::GetOption(const std::string& key, std::string& value) {
    if (key != "font") return false;
    value = font;
    return true;
}

bool DrawObjectText::GetOption(const std::string& key, double& value) {
    if (key != "font_size") return false;
    value = fontSize;
    return true;
}

std::string DrawObjectText::GetText() const { return textInterface ? textInterface->GetText() : std::string(); }

void DrawObjectText::SetText(const std::string& text) {
    if (textInterface) textInterface->SetText(text);
    fresh = false;
    hasContent = !text.empty();
    changed = true;
}

// The size is that of the text alone, so the padding is added on both sides: 50 x 20 becomes 64 x
// 34.
void DrawObjectText::OnResize(double width, double height) {
    changed = true;
    const Point topLeft = bounds.TopLeft();
    SetBox(BoundingBox(topLeft, topLeft + Point(width, height) + 2.0 * Padding));
}

void DrawObjectText::OnTextChanged(const std::string& oldText, const std::string& newText) {
    if (textChangeInProgress) return;
    // A report that arrives once the control is closed belongs to no edit and is ignored.
    if (!IsEditing()) return;
    // The destructor of the scope touches only the file-level flag and no member, which matters
    // because this object may be gone when the function returns.
    TextChangeScope scope;
    if (recorder) recorder->RecordTextChange(oldText, newText);
    textInterface->SetText(newText);
    changed = true;
    hasContent = !newText.empty();
    // Last: whoever hears that editing ended may let this object go.
    editControls->EndEdit(textInterface.get());
}

// Sizes below the minimum are raised, so 5 becomes 7, and NaN or infinity leaves everything as it
// was. The box keeps its old extent until the next draw measures the text again.
void DrawObjectText::SetFontSize(double size) {
    if (!std::isfinite(size)) return;
    fontSize = std::max(size, MinimumFontSize);
    changed = true;
    if (textInterface) SetInterfaceFont(font, IsEditing() ? EditorFontSize() : DeviceFontSize());
}

void DrawObjectText::SetFont(const std::string& face) {
    font = face;
    changed = true;
    const bool editing = IsEditing();
    double width = 0.0;
    double height = 0.0;
    // While editing, the control determines the box through OnResize, and without a context there
    // is nothing to measure on.
    if (!editing && painter && painter->GetContext()) {
        MeasureText(width, height);
        // With the padding, as drawing lays the box out: the area to repaint
        // must hold the whole new box.
        const Point topLeft = bounds.TopLeft();
        SetBox(BoundingBox(topLeft, topLeft + Point(width, height) + 2.0 * Padding));
    }
    RelayHandles();
    // Covers the cases where nothing was measured. After a measurement the same face and size are
    // already cached and the call does nothing.
    if (textInterface) SetInterfaceFont(font, editing ? EditorFontSize() : DeviceFontSize());
}

void DrawObjectText::SetColour(const Color& value) {
    color = value;
    changed = true;
    if (textInterface) textInterface->SetColor(value);
}

void DrawObjectText::SetBackground(const Color& value) {
    background = value;
    changed = true;
}

// Both results are 0 when there is no text interface, context or drawer. The call leaves the
// device font set in the interface, so it is not meant for use while the edit control shows the
// text.
void DrawObjectText::MeasureText(double& width, double& height) {
    width = 0.0;
    height = 0.0;
    cairo_t* context = painter ? painter->GetContext() : nullptr;
    // Sizes only mean something on the context that the text is shown on.
    if (!textInterface || !context) return;
    SetInterfaceFont(font, DeviceFontSize());
    std::unique_ptr<TextObjectInterface::Drawer> drawer = textInterface->CreateDrawer(context);
    if (!drawer) return;
    drawer->Measure(width, height);
    const Point size = ToCanvasDistance(Point(width, height));
    width = size.x;
    height = size.y;
}

void DrawObjectText::BeginEditing() {
    if (!editControls || !textInterface) return;
    // Drawing may have left a different colour and a device-sized font in the interface; the
    // control needs the plain colour and the size for the view.
    textInterface->SetColor(color);
    SetInterfaceFont(font, EditorFontSize());
    // The padding puts the control where the text itself is drawn, not at the corner of the box.
    editControls->BeginEdit(textInterface.get(), this, bounds.TopLeft() + Padding);
}

void DrawObjectText::CommitIfEditing() {
    if (IsEditing()) editControls->Commit(textInterface.get());
}

// No flag is kept here: the manager alone knows which text is open, so the answer stays right when
// it closes the edit by itself.
bool DrawObjectText::IsEditing() const {
    return editControls && textInterface && editControls->IsEditing(textInterface.get());
}

void DrawObjectText::SetInterfaceFont(const std::string& face, double deviceSize) {
    if (!textInterface) return;
    // Drawing asks for the font every time, and an unchanged one is not passed on. Each font
    // change must go through here, or the cache would no longer match the interface.
    if (face == cachedFace && deviceSize == cachedDeviceSize) return;
    cachedFace = face;
    cachedDeviceSize = deviceSize;
    textInterface->SetFont(face, deviceSize);
}

double DrawObjectText::DeviceFontSize() const {
    cairo_t* context = painter ? painter->GetContext() : nullptr;
    if (!context) return EditorFontSize();
    double x = 0.0;
    double y = fontSize;
    cairo_user_to_device_distance(context, &x, &y);
    // The length of the transformed vector also holds under rotation: a size of 32 at scale 2
    // becomes (0, 64), or (-64, 0) after a quarter turn, and both give 64.
    return std::hypot(x, y);
}

double DrawObjectText::EditorFontSize() const {
    if (!viewport) return fontSize;
    const Point size = viewport->ScaleToWindow(Point(0.0, fontSize));
    return std::hypot(size.x, size.y);
}

Point DrawObjectText::ToCanvasDistance(const Point& device) const {
    cairo_t* context = painter ? painter->GetContext() : nullptr;
    Point result = device;
    // A distance conversion ignores the translation, so only scale and rotation affect the size.
    // Without a context the value passes through unchanged.
    if (context) cairo_device_to_user_distance(context, &result.x, &result.y);
    return result;
}

// Keeps the box, the area to repaint and the handles in step; setting bounds alone would leave the
// other two behind.
void DrawObjectText::SetBox(const BoundingBox& box) {
    bounds = box;
    dirtyBounds = bounds;
    RelayHandles();
}

void DrawObjectText::RelayHandles() {
    if (handles) handles->Layout();
}

// The object chooses the visitor method itself, which is VisitText for a DrawObjectText, so no
// cast is needed.
bool GetObjectText(DrawObject& object, std::string& text) {
    GetTextVisitor visitor(&text);
    return object.Accept(visitor);
}

bool SetObjectText(DrawObject& object, const std::string& text) {
    SetTextVisitor visitor(&text);
    return object.Accept(visitor);
}

}  // namespace CairoEditor
