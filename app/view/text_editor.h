#pragma once

// The in-place editor of one TextObjectImpl: opens its edit control, moves
// it, reports its text, and closes it when deleted.

#include "app/view/text_object_impl.h"

class TextObjectImpl::EditorImpl : public CairoEditor::TextObjectInterface::Editor {
public:
    EditorImpl(Events* events, TextObjectImpl* text, double x, double y);
    ~EditorImpl() override;
    EditorImpl(const EditorImpl&) = delete;
    EditorImpl& operator=(const EditorImpl&) = delete;

    void Move(double x, double y) override;
    void Commit() override;

    Events* Receiver() const { return events_; }
    // The text object went first: nothing more to do or report.
    void Detach() { text_ = nullptr; }

private:
    Events* events_;
    TextObjectImpl* text_;
};
