/*
 * Supplies the fixture and the editor subclass on which the editor tests run. A helper such as
 * Click or Drag builds the events and hands them to the current editor, which asks CreateObject
 * for the tool's object; a factory set by UseBoxes may answer first. MakeEditor can be called
 * again within a test, but the factory goes away with the old editor, so UseBoxes has to follow
 * it.
 */
#pragma once

// An editor on a recording host, painted once so that it takes input, with
// helpers that send mouse and key events in window pixels.

#include "editor/surface.h"
#include "editor/vector_editor.h"
#include "support/fake_host.h"
#include "support/fake_telemetry.h"
#include "support/test_box_object.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace CairoEditor::Testing {

// Lets a test hand out objects of its own for a tool name.
class FactoryEditor : public VectorEditor {
public:
    using Factory = std::function<std::shared_ptr<DrawObject>(const std::string&, const Point&, const Point&)>;
    using VectorEditor::VectorEditor;

    // A factory that returns null passes the tool on to the built-in objects, so a test can
    // replace one tool and keep the others.
    std::shared_ptr<DrawObject> CreateObject(const std::string& tool, const Point& start, const Point& end) override {
        if (factory) {
            if (auto object = factory(tool, start, end)) return object;
        }
        return VectorEditor::CreateObject(tool, start, end);
    }

    Factory factory;
};

class EditorTest : public ::testing::Test {
protected:
    static constexpr int Width = 400;
    static constexpr int Height = 300;

    void SetUp() override { MakeEditor(Width, Height); }

    void MakeEditor(int width, int height) {
        // The old editor goes first, so calls it makes while ending are cleared too. The telemetry
        // counts carry on.
        editor.reset();
        host.ClearCalls();
        editor = std::make_unique<FactoryEditor>(width, height, &host, &telemetry);
        target = Surface(width, height);
        Paint();
    }

    void Paint() { ASSERT_TRUE(editor->PaintToSurface(target.GetCairoSurface(), 0, 0)); }

    // Tool "rectangle" hands out test boxes, which a test may keep.
    void UseBoxes() {
        editor->factory = [this](const std::string& tool, const Point& start, const Point& end) {
            std::shared_ptr<DrawObject> made;
            if (tool == "rectangle") {
                lastBox = std::make_shared<TestBoxObject>(start, end, &editor->GetPainter());
                made = lastBox;
            }
            return made;
        };
    }

    void Mouse(int type, double x, double y, int modifiers = 0) {
        // A move carries no button even during a drag, so the editor has to remember the press.
        const int button = type == MouseEventType::Move ? MouseButton::None : MouseButton::Left;
        editor->OnMouseEvent(MouseEvent(button, type, Point(x, y), modifiers));
    }
    void Press(double x, double y, int modifiers = 0) { Mouse(MouseEventType::Press, x, y, modifiers); }
    void MoveTo(double x, double y, int modifiers = 0) { Mouse(MouseEventType::Move, x, y, modifiers); }
    void Release(double x, double y, int modifiers = 0) { Mouse(MouseEventType::Release, x, y, modifiers); }
    void Click(double x, double y, int modifiers = 0) {
        Press(x, y, modifiers);
        Release(x, y, modifiers);
    }
    void Drag(const Point& from, const Point& to, int modifiers = 0) {
        Press(from.x, from.y, modifiers);
        // The halfway stop gives the editor two moves, as in (50, 50), (100, 85), (150, 120).
        MoveTo((from.x + to.x) * 0.5, (from.y + to.y) * 0.5, modifiers);
        MoveTo(to.x, to.y, modifiers);
        Release(to.x, to.y, modifiers);
    }
    void Key(int key, int modifiers = 0) {
        editor->OnKeyboardEvent(KeyboardEvent(0, key, modifiers, ""));
        editor->OnKeyboardEvent(KeyboardEvent(1, key, modifiers, ""));
    }

    // Declared before the editor, which holds pointers to both, so they are destroyed after it.
    RecordingHost host;
    RecordingTelemetry telemetry;
    std::unique_ptr<FactoryEditor> editor;
    Surface target;
    std::shared_ptr<TestBoxObject> lastBox;
};

}  // namespace CairoEditor::Testing
