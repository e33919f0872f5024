#pragma once

// An editor on a recording host, painted once so that it takes input, with
// the settings record the tools write into and a captured log.

#include "editor/surface.h"
#include "editor/vector_editor.h"
#include "services/log.h"
#include "services/persistent_data.h"
#include "support/fake_host.h"
#include "support/fake_telemetry.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace tools_testing {

class ToolTest : public ::testing::Test {
public:
    void SetUp() override {
        log = std::make_shared<std::ostringstream>();
        SetLogStream(log);
        editor = std::make_shared<CairoEditor::VectorEditor>(400, 300, &host, &telemetry);
        CairoEditor::Surface target(400, 300);
        ASSERT_TRUE(editor->PaintToSurface(target.GetCairoSurface(), 0, 0));
    }
    void TearDown() override { SetLogStream(nullptr); }

    void Mouse(int type, double x, double y) {
        const int button = type == CairoEditor::MouseEventType::Move ? CairoEditor::MouseButton::None
                                                                      : CairoEditor::MouseButton::Left;
        editor->OnMouseEvent(CairoEditor::MouseEvent(button, type, CairoEditor::Point(x, y), 0));
    }
    void Drag(double x0, double y0, double x1, double y1) {
        Mouse(CairoEditor::MouseEventType::Press, x0, y0);
        Mouse(CairoEditor::MouseEventType::Move, (x0 + x1) / 2, (y0 + y1) / 2);
        Mouse(CairoEditor::MouseEventType::Move, x1, y1);
        Mouse(CairoEditor::MouseEventType::Release, x1, y1);
    }
    // Draws one object of the tool and leaves it selected.
    void DrawObject(const std::string& tool) {
        editor->SetTool(tool);
        Drag(60, 50, 200, 160);
        ASSERT_TRUE(editor->GetSelectedObject()) << tool;
    }

    CairoEditor::Testing::RecordingHost host;
    CairoEditor::Testing::RecordingTelemetry telemetry;
    std::shared_ptr<CairoEditor::VectorEditor> editor;
    PersistentData settings;
    std::shared_ptr<std::ostringstream> log;
};

}  // namespace tools_testing
