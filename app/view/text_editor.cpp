/*
 * Ties an edit control to a text object for the editor's lifetime: the constructor opens it, the
 * destructor closes it, and Commit reports the old and new text to the events receiver.
 */
#include "app/view/text_editor.h"

#include "app/view/edit_control_impl.h"
#include "app/view/text_editor_host.h"
#include "platform/win/text.h"

TextObjectImpl::EditorImpl::EditorImpl(Events* events, TextObjectImpl* text, double x, double y)
    : events_(events), text_(text) {
    if (text_) static_cast<void>(text_->OpenControl(this, RoundHalfUp(x), RoundHalfUp(y)));
}

TextObjectImpl::EditorImpl::~EditorImpl() {
    if (!text_) return;
    text_->CloseControl();
    // Cleared only if the text object still points here; another editor may have taken the place.
    if (text_->editor_ == this) text_->editor_ = nullptr;
}

void TextObjectImpl::EditorImpl::Move(double x, double y) {
    if (!text_ || !text_->editControl_) return;
    text_->editControl_->Move(RoundHalfUp(x), RoundHalfUp(y));
}

void TextObjectImpl::EditorImpl::Commit() {
    if (!text_ || !text_->editControl_ || !events_) return;
    // The receiver may delete this editor, or close the control, while it hears of the change.
    TextEditorHost* host = text_->host_;
    // Both texts are copied in UTF-8 before the call, and no member is read after it.
    const std::string oldText = text_->GetText();
    const std::string newText = platform::WideToUtf8(text_->editControl_->GetText());
    events_->OnTextChanged(oldText, newText);
    if (host) host->RedrawDirtyRegion();
}
