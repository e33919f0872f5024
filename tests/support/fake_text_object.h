#pragma once

// A stand-in for the window layer's text objects: fixed, predictable metrics
// instead of fonts, a visible placeholder instead of glyphs, and an in-place
// editor that tests drive by hand (typing, resizing, committing).

#include "editor/point.h"
#include "editor/text_object_interface.h"

#include <memory>
#include <string>
#include <vector>

namespace CairoEditor::Testing {

// Each code point is one cell of glyphWidth; lines break only at '\n'; an
// empty text still has one line. The width adds margin on both sides, as the
// edit control's margins do. With referenceFontSize above zero every length
// scales by font size / referenceFontSize, so zoomed text measures larger.
struct FakeTextMetrics {
    double glyphWidth = 8.0;
    double lineHeight = 16.0;
    double margin = 4.0;
    double referenceFontSize = 0.0;
};

// Number of code points of a UTF-8 text (continuation bytes not counted).
std::size_t CountCodePoints(const std::string& utf8);
// The block size the fake reports for a text at a font size.
Point MeasureFakeText(const std::string& text, const FakeTextMetrics& metrics, double fontSize);

class FakeTextEditor;
struct FakeTextState;
struct FakeTextObjectRegistry;

class FakeTextObject : public TextObjectInterface {
public:
    explicit FakeTextObject(const FakeTextMetrics& metrics = {},
                            std::shared_ptr<FakeTextObjectRegistry> registry = nullptr);
    ~FakeTextObject() override;
    FakeTextObject(const FakeTextObject&) = delete;
    FakeTextObject& operator=(const FakeTextObject&) = delete;

    std::string GetText() const override;
    void SetText(const std::string& text) override;
    void SetColor(const Color& color) override;
    void SetFont(const std::string& faceName, double size) override;
    std::unique_ptr<Drawer> CreateDrawer(cairo_t* context) override;
    std::unique_ptr<Editor> CreateEditor(Editor::Events* events, double x, double y) override;

    // The window layer's editor reports a commit once more when it is closed;
    // on by default so the core meets the same reentrancy as with the real host.
    void SetCommitOnClose(bool commitOnClose);

    const Color& GetColor() const;
    const std::string& GetFontFace() const;
    double GetFontSize() const;
    const FakeTextMetrics& GetMetrics() const;
    // The editor whose control is open, or null.
    FakeTextEditor* GetOpenEditor() const;
    int GetEditorsCreated() const;
    // Editors opened while another was still open (the core should never).
    int GetOverlappingEditors() const;
    int GetDrawersCreated() const;
    // Where each Draw put the text block, in device pixels.
    const std::vector<Point>& GetDrawPositions() const;

private:
    std::shared_ptr<FakeTextState> state_;
    std::shared_ptr<FakeTextObjectRegistry> registry_;
};

// Measures and draws with the text object's state at the time of the call.
class FakeTextDrawer : public TextObjectInterface::Drawer {
public:
    FakeTextDrawer(std::shared_ptr<FakeTextState> state, cairo_t* context);
    void Measure(double& width, double& height) override;
    // Fills one rectangle per visible code point in the text colour (alpha
    // ignored), in device space, and leaves the context's path and state as
    // they were.
    void Draw(double x, double y) override;

private:
    std::shared_ptr<FakeTextState> state_;
    cairo_t* context_;
};

// The "edit control": holds the text the user typed so far. It keeps working
// safely when its text object is gone, doing nothing, as the real one does.
class FakeTextEditor : public TextObjectInterface::Editor {
public:
    FakeTextEditor(std::shared_ptr<FakeTextState> state, Events* events, double x, double y);
    ~FakeTextEditor() override;
    FakeTextEditor(const FakeTextEditor&) = delete;
    FakeTextEditor& operator=(const FakeTextEditor&) = delete;

    void Move(double x, double y) override;
    // Reports (the text object's text, the control's text). The core may
    // delete this editor from inside the report; nothing touches it after.
    void Commit() override;

    // Appends typed text to the control and reports the control's new size,
    // as the window layer does on every change.
    void Type(const std::string& text);
    // Replaces the control's text and reports the new size.
    void SetControlText(const std::string& text);
    // Reports a size without changing the text.
    void SimulateResize(double width, double height);

    bool IsOpen() const;
    const std::string& GetControlText() const { return controlText_; }
    // The control's top-left, rounded to whole pixels.
    Point GetPosition() const { return position_; }
    const std::vector<Point>& GetMoves() const { return moves_; }
    int GetCommitCount() const { return commits_; }
    Events* GetEvents() const { return events_; }

private:
    void ReportSize();

    std::shared_ptr<FakeTextState> state_;
    Events* events_;
    std::string controlText_;
    Point position_;
    std::vector<Point> moves_;
    int commits_ = 0;
};

// Text objects that are still alive, for the host to hand to tests.
struct FakeTextObjectRegistry {
    std::vector<FakeTextObject*> live;
    int created = 0;
};

}  // namespace CairoEditor::Testing
