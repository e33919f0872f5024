/*
 * Answers the editor's requests and the frame's notifications on behalf of the view: timers,
 * cursors, clipboard access, tool selection and usage counts. Most work goes on to an optional
 * collaborator, such as the frame, the clipboard functions or the text object factory, which is
 * tested before use so that the view also runs without it. Type names from the editor arrive as
 * UTF-8 strings and are turned into a tool adapter or an event number. Handlers that can leave
 * something to repaint end in RedrawDirtyRegion.
 */
#include "app/view/pictrix_view.h"

#include "app/tools/find_tool_by_name.h"
#include "app/images/image_to_cairo_surface.h"

#include "services/log.h"
#include "services/log_events.h"

#include "editor/draw_object.h"

#include "platform/win/text.h"

#include <array>
#include <map>

namespace {

constexpr int kCropAppliedEvent = 26517;
constexpr int kAutoCropAppliedEvent = 26508;
constexpr int kAutoStrokeAppliedEvent = 26509;
constexpr int kObjectCreatedEvent = 26858;
constexpr int kArrowCreatedEvent = 26855;

// The system cursor of each cursor kind the editor asks for.
const std::array<LPCWSTR, 10>& CursorNames() {
    // The index is the cursor kind, so the order matters: kind 2 gives IDC_CROSS. GetCursor takes
    // its upper bound from the size of this array.
    static const std::array<LPCWSTR, 10> names{IDC_ARROW,    IDC_IBEAM,  IDC_CROSS,  IDC_SIZEALL, IDC_SIZENESW,
                                               IDC_SIZENWSE, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_SIZEALL};
    return names;
}

// Gives 0 for a type without an event. "arrow" isn't in the map because OnObjectCreated counts it
// separately.
int KindEvent(const std::string& typeName) {
    static const std::map<std::string, int> events{{"text", 26525}, {"rectangle", 26522}, {"circle", 26518},
                                                   {"star", 26524}, {"line", 26520},      {"pen", 26521},
                                                   {"hide", 26516}, {"image", 26519}};
    const auto found = events.find(typeName);
    return found == events.end() ? 0 : found->second;
}

// Head type 0 has an event of its own, so "unknown" must be another value; the caller starts from
// -1, which ends in the default case.
int ArrowHeadEvent(int headType) {
    switch (headType) {
        case 2: return 26515;
        case 1: return 26523;
        case 0: return 26856;
        default: return 0;
    }
}

}  // namespace

// Each call uses a fresh id, because ::SetTimer replaces a running timer when the window already
// has one with that id. A negative period is treated as 0, which Windows raises to its own
// minimum. A result of 0 means that no timer was started.
int CPictrixView::SetTimer(int periodMilliseconds) {
    const UINT period = periodMilliseconds > 0 ? static_cast<UINT>(periodMilliseconds) : 0;
    const UINT_PTR id = ::SetTimer(m_hWnd, static_cast<UINT_PTR>(nextTimerId), period, nullptr);
    ++nextTimerId;
    return static_cast<int>(id);
}

void CPictrixView::KillTimer(int timerId) { ::KillTimer(m_hWnd, static_cast<UINT_PTR>(timerId)); }

void CPictrixView::Count(std::int32_t event) {
    if (countUsage) countUsage(event);
}

// Null means that there is no tool to show, and OnObjectSelected then leaves the current tool as
// it is. The arrow and crop adapters are members of their own, so they are matched before the
// search through adapters.
Tool* CPictrixView::AdapterForType(const std::string& typeName) {
    // Pictures have no style of their own to show.
    if (typeName.empty() || typeName == "image") return nullptr;
    if (typeName == "arrow") return &arrowAdapter;
    if (typeName == "crop") return &cropAdapter;
    return FindToolByName(adapters, typeName);
}

void CPictrixView::OnObjectSelected(const std::string& typeName) {
    if (!frame) return;
    Tool* adapter = AdapterForType(typeName);
    if (!adapter) return;
    frame->SelectToolQuietly(adapter);
    frame->NotifyActiveToolChanged(this);
}

void CPictrixView::OnSelectionChanged(const std::string&, const std::string& oldTypeName) {
    // With an empty old type nothing was selected before, so there is no tool to clear. Going from
    // "text" to another selection sets the tool to null first; OnObjectSelected sets the tool for
    // a newly selected object.
    if (oldTypeName.empty() || !frame) return;
    frame->SelectToolQuietly(nullptr);
    frame->NotifyActiveToolChanged(this);
}

void CPictrixView::OnOptionChanged(const std::string&) {}

void CPictrixView::RequestTool(const std::string& toolName) {
    if (frame) static_cast<void>(frame->SelectToolByName(platform::Utf8ToWide(toolName)));
}

// The crop rectangle isn't used here: the crop is logged and counted, then the crop adapter is
// cancelled.
void CPictrixView::OnCropApplied(int, int, int, int) {
    LogCropApplying();
    Count(kCropAppliedEvent);
    cropAdapter.Cancel();
}

void CPictrixView::GetCursor(int kind) {
    HCURSOR cursor = nullptr;
    // The bounds are checked on the signed value, since a negative kind would turn into a huge
    // index after the cast. Kind 10 is already out of range.
    if (kind >= 0 && kind < static_cast<int>(CursorNames().size()))
        cursor = ::LoadCursorW(nullptr, CursorNames()[static_cast<std::size_t>(kind)]);
    // An unknown kind or a failed load shows the current cursor again.
    if (cursor) currentCursor = cursor;
    // Null until a first load succeeds; passing null to ::SetCursor would hide the cursor.
    if (currentCursor) ::SetCursor(currentCursor);
}

void CPictrixView::GetClipboard(CairoEditor::ByteVector& png, CairoEditor::ByteVector& objects,
                                CairoEditor::ByteVector& text) {
    // Emptied first, so the caller gets no stale bytes when no read function is set.
    png.clear();
    objects.clear();
    text.clear();
    if (clipboard.read) clipboard.read(png, objects, text);
}

bool CPictrixView::CanPaste() { return clipboard.hasPasteable && clipboard.hasPasteable(); }

bool CPictrixView::SetClipboard(const CairoEditor::ByteVector& png, const CairoEditor::ByteVector& objects,
                                const CairoEditor::ByteVector& text) {
    return clipboard.write && clipboard.write(png, objects, text);
}

std::unique_ptr<CairoEditor::TextObjectInterface> CPictrixView::CreateTextObject() {
    if (textObjectFactory) return textObjectFactory(*this);
    return nullptr;
}

void CPictrixView::OnAutoCropApplied() {
    LogAutoCropApplied();
    Count(kAutoCropAppliedEvent);
}

void CPictrixView::OnEditorOptionChanged(const std::string&) {}

void CPictrixView::OnActiveToolChanged(EditorFrameEventSubscriber*) { RedrawDirtyRegion(); }

void CPictrixView::OnToolOptionChanged(EditorFrameEventSubscriber*, bool) { RedrawDirtyRegion(); }

// An arrow with head type 2 counts three events: kArrowCreatedEvent, 26515 and
// kObjectCreatedEvent. A star counts two: 26524 and kObjectCreatedEvent. A type missing from
// KindEvent counts nothing, yet the frame still hears its name.
void CPictrixView::OnObjectCreated(const std::shared_ptr<CairoEditor::DrawObject>& object) {
    if (!object) return;
    const std::string typeName = object->GetTypeName();
    LogObjectCreated(typeName);
    if (typeName == "arrow") {
        Count(kArrowCreatedEvent);
        int headType = -1;
        if (object->GetOption("type", headType) && ArrowHeadEvent(headType) != 0)
            Count(ArrowHeadEvent(headType));
        Count(kObjectCreatedEvent);
    } else if (const int event = KindEvent(typeName); event != 0) {
        Count(event);
        Count(kObjectCreatedEvent);
    }
    if (frame) frame->OnToolNameChanged(platform::Utf8ToWide(typeName));
}

void CPictrixView::OnAutoStrokeApplied() {
    LogAutoStrokeApplied();
    Count(kAutoStrokeAppliedEvent);
}

// An image that can't be converted to a surface is dropped without any change to the canvas.
void CPictrixView::OnImageDropped(CImage& image, int x, int y) {
    if (!editor) return;
    const platform::SurfacePtr surface = ImageToCairoSurface(image);
    if (!surface) return;
    // The drop position is in window pixels, while InsertImage is given a canvas point, so the
    // viewport converts it first.
    const CairoEditor::Point point =
        editor->GetViewport().WindowToCanvas(CairoEditor::Point(static_cast<double>(x), static_cast<double>(y)));
    static_cast<void>(editor->InsertImage(surface.get(), point));
    RedrawDirtyRegion();
}
