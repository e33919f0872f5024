#pragma once

#include "editor/color.h"

#include <cairo.h>

#include <memory>
#include <string>

namespace CairoEditor {

// How a text object measures, draws and edits its text: the core knows no
// fonts or edit controls, so the host supplies one of these per text object.
// Text is UTF-8.
class TextObjectInterface {
public:
    // Lives for one measure or draw on one cairo context.
    class Drawer {
    public:
        virtual ~Drawer() = default;
        // Size of the text block in pixels, the edit control's horizontal
        // margins included.
        virtual void Measure(double& width, double& height) = 0;
        // Draws at device coordinates of the context's target (already floored
        // by the caller).
        virtual void Draw(double x, double y) = 0;
    };

    // An open in-place edit control; destroying it closes the control.
    class Editor {
    public:
        // Reports of the edit control to whoever edits the text.
        class Events {
        public:
            // New size of the edit control in window pixels, while the user types.
            virtual void OnResize(double width, double height) = 0;
            virtual void OnTextChanged(const std::string& oldText, const std::string& newText) = 0;

        protected:
            // Never deleted through this interface.
            ~Events() = default;
        };

        virtual ~Editor() = default;
        // Window pixels, rounded to the nearest pixel by the host.
        virtual void Move(double x, double y) = 0;
        // Reads the control's text and reports Events::OnTextChanged.
        virtual void Commit() = 0;
    };

    virtual ~TextObjectInterface() = default;

    // The text last set or committed.
    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;
    // Alpha is ignored.
    virtual void SetColor(const Color& color) = 0;
    // Size in pixels; used for measuring, drawing and editing.
    virtual void SetFont(const std::string& faceName, double size) = 0;
    virtual std::unique_ptr<Drawer> CreateDrawer(cairo_t* context) = 0;
    // Opens an edit control at (x, y) in window pixels showing the text; the
    // events receiver must outlive the returned editor.
    virtual std::unique_ptr<Editor> CreateEditor(Editor::Events* events, double x, double y) = 0;
};

}  // namespace CairoEditor
