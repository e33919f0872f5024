/*
 * Keeps a label's text, colour, font and margin, and lends them to at most one in-place edit
 * control at a time. An editor asks OpenControl for that control, which gets the stored state
 * before it is shown; later font and colour changes reach it directly. editControl_ doubles as the
 * sign that the control's window still exists: ControlGone clears it from the control's closed
 * callback, while CloseControl and the destructor clear it first and silence that callback.
 */
#include "app/view/text_object_impl.h"

#include "app/view/edit_control_impl.h"
#include "app/view/text_drawer.h"
#include "app/view/text_editor.h"
#include "app/view/text_editor_host.h"
#include "platform/controls/edit_control.h"
#include "platform/win/font.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/text.h"
#include "services/usage_events.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr double kMarginPerPixelOfSize = 0.28;
// Sizes beyond this make no sense for a label and would overflow the font's height.
constexpr double kLargestFontSize = 10000.0;

BYTE ColorByte(double component) {
    if (!(component > 0.0)) return 0;  // NaN too
    return static_cast<BYTE>(static_cast<int>(std::min(component, 1.0) * 255.0));
}

}  // namespace

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2. The clamp comes before the
// cast because converting a double outside int's range is undefined.
int RoundHalfUp(double value) {
    if (!std::isfinite(value)) return 0;
    const double rounded = std::floor(value + 0.5);
    return static_cast<int>(std::clamp(rounded, -2147483648.0, 2147483647.0));
}

// An empty counter is replaced here, so CloseControl can call countUsage_ without testing it.
TextObjectImpl::TextObjectImpl(TextEditorHost* host, UsageCounter countUsage)
    : host_(host), countUsage_(countUsage ? std::move(countUsage) : UsageCounter(CountUsageEvent)) {}

TextObjectImpl::~TextObjectImpl() {
    // An editor that outlives its text object does nothing more, and the
    // control over a text that is gone goes with it, without a commit.
    if (editor_) editor_->Detach();
    if (EditControlImpl* control = std::exchange(editControl_, nullptr)) {
        control->SetClosedCallback(nullptr);
        control->Close();
        if (host_) host_->SetEditControlWindow(nullptr);
    }
    // The font goes last, since the control closed above was drawing with it.
    if (font_) DeleteObject(font_);
}

std::string TextObjectImpl::GetText() const { return platform::WideToUtf8(text_); }

// Changes the stored text only; an open control keeps what the user sees, and takes text_ just
// once, in OpenControl.
void TextObjectImpl::SetText(const std::string& text) { text_ = platform::Utf8ToWide(text); }

void TextObjectImpl::SetColor(const CairoEditor::Color& color) {
    textColor_ = RGB(ColorByte(color.red), ColorByte(color.green), ColorByte(color.blue));
    if (editControl_) editControl_->SetTextColor(textColor_);
}

void TextObjectImpl::SetFont(const std::string& faceName, double size) {
    // A NaN or infinite size leaves the previous font and margin in place.
    if (!std::isfinite(size)) return;
    size = std::clamp(size, 0.0, kLargestFontSize);
    // Size 20 gives 5.6, so a margin of 6 pixels on each side.
    margin_ = RoundHalfUp(size * kMarginPerPixelOfSize);
    LOGFONTA logFont;
    std::strncpy(logFont.lfFaceName, faceName.c_str(), LF_FACESIZE - 1);
    // A negative height asks GDI for the character height without the internal leading.
    logFont.lfHeight = -RoundHalfUp(size);
    logFont.lfQuality = ANTIALIASED_QUALITY;
    HFONT font = CreateFontIndirectA(&logFont);
    if (editControl_) {
        editControl_->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        editControl_->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin_, margin_));
        editControl_->UpdateSize();
    }
    // The old font is deleted only after the control has been given the new one, as a window
    // doesn't own the font set on it.
    if (font_ && font_ != font) DeleteObject(font_);
    font_ = font;
}

std::unique_ptr<CairoEditor::TextObjectInterface::Drawer> TextObjectImpl::CreateDrawer(cairo_t* context) {
    return std::make_unique<DrawerImpl>(this, context);
}

std::unique_ptr<CairoEditor::TextObjectInterface::Editor> TextObjectImpl::CreateEditor(Editor::Events* events, double x,
                                                                                        double y) {
    return std::make_unique<EditorImpl>(events, this, x, y);
}

bool TextObjectImpl::OpenControl(EditorImpl* editor, int x, int y) {
    // One control per text: an editor opened again takes over.
    if (editor_ && editor_ != editor) editor_->Detach();
    CloseControl();
    editor_ = editor;
    if (!host_) return false;
    EditControlImpl* control = host_->CreateEditControl();
    if (!control) return false;
    editControl_ = control;
    // The resize callback looks up editor_ on each call, so an editor detached or replaced
    // meanwhile is respected.
    control->SetResizeCallback([this](int width, int height) {
        if (editor_ && editor_->Receiver()) editor_->Receiver()->OnResize(width, height);
        // The text's box changed with the control: the view shows it at once.
        host_->RedrawDirtyRegion();
    });
    control->SetCommitCallback([editor] { editor->Commit(); });
    control->SetClosedCallback([this] { ControlGone(); });
    if (!control->Create(host_->GetViewWindow(), x, y, font_)) {
        editControl_ = nullptr;
        delete control;  // it never had a window to delete it
        return false;
    }
    // Any step below may end in the control's window going; stop then.
    const auto open = [this] { return editControl_ != nullptr; };
    if (open()) control->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin_, margin_));
    if (open()) control->SetText(text_);
    if (open()) control->SetCaretFromPoint(host_->GetLastDoubleClickPoint());
    if (open()) control->SetTextColor(textColor_);
    if (open()) control->Show();
    if (open()) ::SetFocus(control->m_hWnd);
    if (open()) host_->SetEditControlWindow(control->m_hWnd);
    return open();
}

// Taking the pointer out first makes a nested call return at once. The texts must be compared
// before Close, because the control deletes itself with its window. Going from "abc" to "abd"
// counts, from an empty text to "abc" doesn't.
void TextObjectImpl::CloseControl() {
    EditControlImpl* control = std::exchange(editControl_, nullptr);
    if (!control) return;
    const std::wstring& opening = control->OpeningText();
    if (!opening.empty() && control->GetText() != opening) countUsage_(kTextChangedEvent);
    control->SetClosedCallback(nullptr);
    control->Close();
    host_->SetEditControlWindow(nullptr);
}

void TextObjectImpl::ControlGone() {
    editControl_ = nullptr;
    if (host_) host_->SetEditControlWindow(nullptr);
}
