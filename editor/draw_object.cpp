/*
 * Gives the annotation kinds neutral defaults and guards the hooks they share. Options and
 * visitors that a kind doesn't override are answered false. State changes, Reinsert and Withdraw
 * pass through non-virtual wrappers that keep a hook from running twice in a row, and point
 * changes are reported only while a recorder is set.
 */
#include "editor/draw_object.h"

namespace CairoEditor {

bool DrawObject::Visitor::Visit(DrawObject& object) {
    (void)object;
    return false;
}

bool DrawObject::Visitor::VisitText(TextContent& text) {
    (void)text;
    return false;
}

DrawObject::DrawObject(PainterInterface* painter) : painter(painter) {}

DrawObject::DrawObject(const DrawObject& other)
    : painter(other.painter),
      bounds(other.bounds),
      dirtyBounds(other.dirtyBounds),
      state(other.state),
      changed(other.changed),
      typeName(other.typeName) {}

DrawObject::~DrawObject() = default;

bool DrawObject::SetOption(const std::string&, const ColorList&) { return false; }
bool DrawObject::SetOption(const std::string&, const Color&) { return false; }
bool DrawObject::SetOption(const std::string&, const std::string&) { return false; }
bool DrawObject::SetOption(const std::string&, double) { return false; }
bool DrawObject::SetOption(const std::string&, int) { return false; }
bool DrawObject::SetOption(const std::string&, bool) { return false; }
bool DrawObject::GetOption(const std::string&, ColorList&) { return false; }
bool DrawObject::GetOption(const std::string&, Color&) { return false; }
bool DrawObject::GetOption(const std::string&, std::string&) { return false; }
bool DrawObject::GetOption(const std::string&, double&) { return false; }
bool DrawObject::GetOption(const std::string&, int&) { return false; }
bool DrawObject::GetOption(const std::string&, bool&) { return false; }

// While OnStateChange runs, the state member still holds the old value, so a hook must work from
// its argument.
bool DrawObject::SetState(int newState) {
    if (newState == state) return false;
    if (!OnStateChange(newState)) return false;
    state = newState;
    return true;
}

void DrawObject::Reinsert() {
    if (reinserted) return;
    OnReinserted();
    reinserted = true;
}

// The flag starts false, so Withdraw does nothing until Reinsert has run once.
void DrawObject::Withdraw() {
    if (!reinserted) return;
    OnWithdrawn();
    reinserted = false;
}

// The preview alpha replaces the colour's own instead of scaling it: 0.2 and 1.0 both become 0.7.
Color DrawObject::GetDrawColor(const Color& color) const {
    if (!preview) return color;
    return Color(color.red, color.green, color.blue, PreviewAlpha);
}

void DrawObject::ReportBeginPointsChange() const {
    if (recorder) recorder->BeginPointsChange(GetControlPoints());
}

void DrawObject::ReportEndPointsChange(int reason) const {
    if (recorder) recorder->EndPointsChange(GetControlPoints(), reason);
}

}  // namespace CairoEditor
