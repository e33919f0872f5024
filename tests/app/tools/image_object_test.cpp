/*
 * Checks the adapters that make a tool's option calls act on the object selected in the editor.
 * Each adapter is bound to a linked global tool, and a change made through it is looked for in the
 * object, in that tool and in the settings record. The crop cases swap in a host that calls back
 * into the adapter during an apply, to show that one apply stays one.
 */
#include "app/tools/global_shape_tool.h"
#include "app/tools/global_tool_arrow.h"
#include "app/tools/global_tool_crop.h"
#include "app/tools/global_tool_text.h"
#include "app/tools/image_object.h"
#include "app/tools/image_object_arrow.h"
#include "app/tools/image_object_crop.h"
#include "app/tools/image_object_text.h"
#include "tool_test_support.h"

#include <gtest/gtest.h>

namespace tools_testing {
namespace {

using CairoEditor::Color;

class ImageObjectTest : public ToolTest {
protected:
    void SetUp() override {
        // The base set-up creates the editor that Bind hands out, so it has to run first.
        ToolTest::SetUp();
        Bind(rectangleTool, rectangle, "rectangle");
        Bind(arrowTool, arrow, "arrow");
        Bind(cropTool, crop, "crop");
        Bind(textTool, text, "text");
    }
    // Tool and adapter get the same editor, and the tool writes into the fixture's settings
    // record, where the tests can look up what an adapter call stored.
    void Bind(GlobalTool& tool, ImageObject& adapter, const char* name) {
        tool.SetName(name);
        tool.SetSettings(&settings);
        tool.SetOptionStore(editor);
        adapter.SetEditor(editor);
        adapter.SetLinkedTool(&tool);
    }
    // Starts from -1, which no test expects, so a value that was not delivered cannot pass for a
    // right one.
    int SelectedInt(const char* key) {
        int value = -1;
        editor->GetActiveOption(key, value);
        return value;
    }

    GlobalShapeTool rectangleTool;
    GlobalToolArrow arrowTool;
    GlobalToolCrop cropTool;
    GlobalToolText textTool;
    ImageObject rectangle;
    ImageObjectArrow arrow;
    ImageObjectCrop crop;
    ImageObjectText text;
};

TEST_F(ImageObjectTest, ChangingTheSelectedObjectAlsoSetsTheToolDefault) {
    DrawObject("rectangle");
    // Drawing may add undo steps of its own, so the later checks count from here.
    const unsigned steps = editor->GetUndoCount();
    rectangle.SetInt("width", 12);
    EXPECT_EQ(SelectedInt("width"), 12);
    EXPECT_EQ(rectangle.GetInt("width"), 12);
    EXPECT_EQ(editor->GetUndoCount(), steps + 1);
    EXPECT_EQ(rectangleTool.GetInt("width"), 12);
    EXPECT_EQ(settings.Width, "12");
    EXPECT_EQ(rectangle.GetName(), "rectangle");

    // A key the object lacks changes no object but still sets the default.
    rectangle.SetString("font", "Georgia");
    EXPECT_EQ(editor->GetUndoCount(), steps + 1);
    EXPECT_EQ(rectangleTool.GetString("font"), "Georgia");
    EXPECT_EQ(rectangle.GetString("font"), "");
}

TEST_F(ImageObjectTest, SelectingAnObjectMakesItsStyleTheDefault) {
    DrawObject("arrow");
    // These options go straight to the editor, past the adapter, so only Activate below can carry
    // them to the tool and the settings.
    ASSERT_TRUE(editor->SetOption("color", Color(1, 0, 0, 1)));
    ASSERT_TRUE(editor->SetOption("width", 9));
    settings.ShapeToolName = "star";
    arrow.Activate();
    Color color;
    arrowTool.GetColor("color", color);
    EXPECT_EQ(color, Color(1, 0, 0, 1));
    // Red fills the lowest byte, so full red with no green or blue is 255; the alpha of 1 leaves
    // no trace in the number.
    EXPECT_EQ(settings.ArrowColor, "255");
    EXPECT_EQ(settings.ArrowWidth, "9");
    // The adapter is not a global tool: the record's tool names stay.
    EXPECT_EQ(settings.ShapeToolName, "star");
}

TEST_F(ImageObjectTest, AnAdapterWithoutEditorOrObjectReadsEmptyValues) {
    ImageObject detached;
    detached.SetInt("width", 3);
    EXPECT_EQ(detached.GetInt("width"), 0);
    EXPECT_EQ(detached.GetName(), "");
    detached.Activate();
    Color color(0.5, 0.5, 0.5, 1);
    // This adapter has an editor but no selected object. The colour is preset to grey to show that
    // the call leaves its output untouched when there is nothing to read.
    rectangle.GetColor("color", color);
    EXPECT_EQ(color, Color(0.5, 0.5, 0.5, 1));
    EXPECT_FALSE(rectangle.GetBool("outline"));
}

// The view's reaction to an applied crop, and the frame's tool change that
// follows it, both come back into the adapter while it is applying.
class CropHost : public CairoEditor::Testing::RecordingHost {
public:
    void OnCropApplied(int left, int top, int right, int bottom) override {
        RecordingHost::OnCropApplied(left, top, right, bottom);
        if (adapter) adapter->Cancel();
        if (adapter) adapter->Deactivate();
    }
    // Not owned. While it is null the host only records the call.
    ImageObjectCrop* adapter = nullptr;
};

class ImageObjectCropTest : public ImageObjectTest {
protected:
    void SetUp() override {
        ImageObjectTest::SetUp();
        cropHost.adapter = &crop;
        // Replaces the base's editor by one that reports to cropHost. The crop adapter was bound
        // to the earlier editor, so it has to be given this one below, and the new editor needs
        // its own first paint.
        editor = std::make_shared<CairoEditor::VectorEditor>(400, 300, &cropHost, &telemetry);
        CairoEditor::Surface target(400, 300);
        ASSERT_TRUE(editor->PaintToSurface(target.GetCairoSurface(), 0, 0));
        crop.SetEditor(editor);
        // Going through another tool makes the crop selection below a real change of tool.
        editor->SetTool("rectangle");
        editor->SetTool("crop");
        ASSERT_TRUE(editor->IsCropActive());
    }
    CropHost cropHost;
};

TEST_F(ImageObjectCropTest, LeavingTheCropToolAppliesTheCropOnce) {
    // The host answers the apply with Cancel and a second Deactivate. A count of 1 shows that
    // these nested calls did not start another apply, and IsBusy shows that the adapter's busy
    // state ends with the outer call.
    crop.Deactivate();
    EXPECT_EQ(cropHost.CountCalls("OnCropApplied"), 1);
    EXPECT_FALSE(editor->IsCropActive());
    EXPECT_FALSE(crop.IsBusy());
}

TEST_F(ImageObjectCropTest, TheApplyButtonAppliesOnceWithoutASecondApplyFromTheToolChange) {
    crop.Apply();
    EXPECT_EQ(cropHost.CountCalls("OnCropApplied"), 1);
    EXPECT_FALSE(editor->IsCropActive());
    EXPECT_FALSE(crop.IsBusy());
    // The crop is already finished, so a late Cancel must not reach the host again.
    crop.Cancel();
    EXPECT_EQ(cropHost.CountCalls("OnCropApplied"), 1);
}

TEST_F(ImageObjectTest, DeselectingATextCopiesItsFontSize) {
    DrawObject("text");
    // The size is set on the editor alone; Deactivate has to bring it to the tool and the
    // settings. 21.5 has an exact binary form, so comparing for equality holds.
    ASSERT_TRUE(editor->SetOption("font_size", 21.5));
    text.Deactivate();
    EXPECT_EQ(textTool.GetDouble("font_size"), 21.5);
    EXPECT_EQ(settings.FontSize, "21.5");
    // With no text held there is no size to copy.
    editor->FinishEditing();
    editor->SetTool("rectangle");
    // Either outcome will do: a selection was deleted, or there was none to delete.
    ASSERT_TRUE(editor->DeleteSelection() || !editor->GetSelectedObject());
    text.Deactivate();
    EXPECT_EQ(settings.FontSize, "21.5");
}

}  // namespace
}  // namespace tools_testing
