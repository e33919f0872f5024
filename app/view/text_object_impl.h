#pragma once

// The text of one text object on the window side: its font and colour, its
// measuring and drawing with the system's text drawing onto the editor's
// cairo surfaces, and the in-place edit control that opens over it while the
// user types. Text is UTF-8 towards the editor core, wide in the window layer.

#include "editor/text_object_interface.h"
#include "platform/win/types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class EditControlImpl;
class TextEditorHost;

class TextObjectImpl : public CairoEditor::TextObjectInterface {
public:
    class DrawerImpl;
    class EditorImpl;

    // Usage event counted when an edit changed a text that was not empty.
    static constexpr std::int32_t kTextChangedEvent = 26859;
    using UsageCounter = std::function<void(std::int32_t)>;

    // The host must outlive the object. Without a counter events go to the
    // program's usage store.
    explicit TextObjectImpl(TextEditorHost* host, UsageCounter countUsage = nullptr);
    ~TextObjectImpl() override;
    TextObjectImpl(const TextObjectImpl&) = delete;
    TextObjectImpl& operator=(const TextObjectImpl&) = delete;

    std::string GetText() const override;
    void SetText(const std::string& text) override;
    void SetColor(const CairoEditor::Color& color) override;
    void SetFont(const std::string& faceName, double size) override;
    std::unique_ptr<Drawer> CreateDrawer(cairo_t* context) override;
    std::unique_ptr<Editor> CreateEditor(Editor::Events* events, double x, double y) override;

    HFONT Font() const { return font_; }
    const std::wstring& WideText() const { return text_; }
    COLORREF TextColor() const { return textColor_; }
    int Margin() const { return margin_; }
    EditControlImpl* EditControl() const { return editControl_; }

private:
    friend class EditorImpl;
    // Opens the control for an editor; false when no window could be made.
    bool OpenControl(EditorImpl* editor, int x, int y);
    // Closes the open control without a further commit; counts the usage
    // event when a text that was not empty changed.
    void CloseControl();
    // The control's window went (however it went): forget it.
    void ControlGone();

    HFONT font_ = nullptr;
    std::wstring text_;
    COLORREF textColor_ = 0;
    TextEditorHost* host_;
    EditControlImpl* editControl_ = nullptr;
    int margin_ = 0;
    UsageCounter countUsage_;
    EditorImpl* editor_ = nullptr;  // the open editor, made inert when this object goes first
};

// The rounding of editor coordinates to pixels: floor(value + 0.5).
int RoundHalfUp(double value);
