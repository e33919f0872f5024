#pragma once

#include "editor/moveable_object.h"
#include "editor/text_object_interface.h"

#include <memory>
#include <string>

namespace CairoEditor {

class CallbackInterface;
class EditControlsManager;
class OptionsInterface;
class TextHandles;
class Viewport;

// A text label: a text in a font, a size and a colour over a rounded
// background box. The host's text interface holds, measures and draws the
// text and opens the in-place edit control, which the edit-controls manager
// keeps over the box; commits become history commands through the
// recorder. While selected, four corner handles scale the font.
class DrawObjectText : public MoveableObject,
                       public TextObjectInterface::Editor::Events,
                       public DrawObject::TextContent {
public:
    static constexpr Color DefaultColor{0.22265625, 0.21484375, 0.21484375, 1.0};
    static constexpr Color DefaultBackground{0.0, 0.0, 0.0, 0.8};
    static constexpr double DefaultFontSize = 32.0;
    static constexpr double MinimumFontSize = 7.0;
    // Between the box and the text (and the edit control) on every side.
    static constexpr double Padding = 7.0;
    static constexpr int CornerRadius = 3;

    // A fresh, empty text anchored at the position; its style comes from the
    // options where they hold it (options may be null). The text interface
    // comes from the host.
    DrawObjectText(OptionsInterface* options, PainterInterface* painter, const Point& position,
                   EditControlsManager* editControls, Viewport* viewport, CallbackInterface* host);
    ~DrawObjectText() override;

    // The box's top-left corner, then (font size, 0); a shorter list is
    // ignored.
    void SetControlPoints(const std::vector<Point>& points) override;
    std::vector<Point> GetControlPoints() const override;
    void OnDpiChanged() override;
    bool HitTest(const Point& point) override;
    void Draw() override;
    void DrawMarkers() override;
    bool OnMouseEvent(const MouseEvent& event) override;
    bool Move(const Point& offset) override;
    std::shared_ptr<DrawObject> Clone() const override;
    bool HasContent() override { return hasContent; }
    bool UpdateCursor(const Point& point) override;
    bool Accept(Visitor& visitor) override { return visitor.VisitText(*this); }
    bool OnStateChange(int newState) override;
    void OnWithdrawn() override;
    void OnReinserted() override { hasContent = true; }
    bool MoveBy(double dx, double dy) override { return Move(Point(dx, dy)); }

    using DrawObject::GetOption;
    using DrawObject::SetOption;
    // "color" and "text_background" (colour), "font" (string), "font_size"
    // (double; at least 7, and a value that is not a finite number is
    // refused).
    bool SetOption(const std::string& key, const Color& value) override;
    bool SetOption(const std::string& key, const std::string& value) override;
    bool SetOption(const std::string& key, double value) override;
    bool GetOption(const std::string& key, Color& value) override;
    bool GetOption(const std::string& key, std::string& value) override;
    bool GetOption(const std::string& key, double& value) override;

    // UTF-8. Setting a text ends the fresh state; an empty text leaves the
    // object without content.
    std::string GetText() const override;
    void SetText(const std::string& text) override;

    // From the edit control through the manager: canvas units while typing,
    // and the commit.
    void OnResize(double width, double height) override;
    void OnTextChanged(const std::string& oldText, const std::string& newText) override;

    void SetFontSize(double size);
    void SetFont(const std::string& face);
    void SetColour(const Color& value);
    void SetBackground(const Color& value);
    // The text block in canvas units as the painter's context shows it.
    void MeasureText(double& width, double& height);
    void BeginEditing();
    void CommitIfEditing();
    bool IsEditing() const;

    const Color& GetColor() const { return color; }
    const Color& GetBackground() const { return background; }
    const std::string& GetFont() const { return font; }
    double GetFontSize() const { return fontSize; }
    bool IsFresh() const { return fresh; }
    TextObjectInterface* GetTextInterface() const { return textInterface.get(); }
    const TextHandles* GetHandles() const { return handles.get(); }

protected:
    DrawObjectText(const DrawObjectText& other);

private:
    friend class TextHandles;

    void SetInterfaceFont(const std::string& face, double deviceSize);
    // The font size in pixels of the painter's context, or of the view
    // while the edit control shows the text.
    double DeviceFontSize() const;
    double EditorFontSize() const;
    Point ToCanvasDistance(const Point& device) const;
    void SetBox(const BoundingBox& box);
    void RelayHandles();
    void DrawText();

    Color color = DefaultColor;
    Color background = DefaultBackground;
    std::string font = "Georgia";
    double fontSize = DefaultFontSize;
    bool fresh = true;
    std::unique_ptr<TextObjectInterface> textInterface;
    // Shared so that a handle call in progress keeps them alive when the
    // object drops them meanwhile.
    std::shared_ptr<TextHandles> handles;
    bool hasContent = true;
    Viewport* viewport;
    EditControlsManager* editControls;
    CallbackInterface* host;
    std::string cachedFace;
    double cachedDeviceSize = 0.0;
};

// Applies a text visitor to any object; false when it is not a text.
bool GetObjectText(DrawObject& object, std::string& text);
bool SetObjectText(DrawObject& object, const std::string& text);

}  // namespace CairoEditor
