/*
 * Checks the way of a tool option in both directions: a setter stores the value as the editor's
 * default and as text in PersistentData, and Activate loads that text back into the editor. Each
 * kind of tool uses its own settings fields, such as MarkerWidth for the pen and ArrowWidth for
 * the arrow. All tools in the fixture share one settings object and one editor, so a default set
 * through one tool can be seen or replaced by another. Further tests cover unreadable values, the
 * names noted on activation, and the lookup of tools and fonts by name.
 */
#include "app/tools/find_tool_by_name.h"
#include "app/tools/global_shape_tool.h"
#include "app/tools/global_tool.h"
#include "app/tools/global_tool_arrow.h"
#include "app/tools/global_tool_crop.h"
#include "app/tools/global_tool_marker.h"
#include "app/tools/global_tool_text.h"
#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace tools_testing {
namespace {

using CairoEditor::Color;

// The ten tools the frame owns, named and bound as it binds them.
class GlobalToolTest : public ToolTest {
public:
    void SetUp() override {
        ToolTest::SetUp();
        generic.SetName("");
        arrow.SetName("arrow");
        hide.SetName("hide");
        crop.SetName("crop");
        star.SetName("star");
        rectangle.SetName("rectangle");
        pen.SetName("pen");
        text.SetName("text");
        // Done after the naming and for every tool, because the setters write to the settings and
        // the option store bound here.
        for (GlobalTool* tool : All()) {
            tool->SetSettings(&settings);
            tool->SetOptionStore(editor);
        }
    }
    std::vector<GlobalTool*> All() { return {&generic, &arrow, &hide, &crop, &star, &rectangle, &pen, &text}; }
    // Starts from 9, 9, 9, 9, which no test stores, so getting it back shows that the option was
    // not set.
    Color DefaultColor(const char* key) {
        Color color(9, 9, 9, 9);
        editor->GetOption(key, color);
        return color;
    }

    GlobalTool generic;
    GlobalToolArrow arrow;
    GlobalTool hide;
    GlobalToolCrop crop;
    GlobalShapeTool star;
    GlobalShapeTool rectangle;
    GlobalToolMarker pen;
    GlobalToolText text;
};

TEST_F(GlobalToolTest, EachKindWritesItsOwnSettingsFields) {
    struct Case {
        const char* what;
        std::function<void(GlobalToolTest&)> set;
        std::string PersistentData::*field;
        const char* text;
    };
    // Colours are saved as a decimal number with red in the lowest byte and without alpha: green
    // is 255 * 256 = 65280. Channels are cut, not rounded: 0.999 * 255 = 254.7 gives 254. Font
    // sizes keep 17 significant digits, so 0.1 is written as 0.10000000000000001. A text
    // background is saved as a preset index: 0 for translucent black, 1 for translucent white, 2
    // for transparent.
    const Case cases[] = {
        {"pen width", [](GlobalToolTest& t) { t.pen.SetInt("width", 12); }, &PersistentData::MarkerWidth, "12"},
        {"rectangle width", [](GlobalToolTest& t) { t.rectangle.SetInt("width", 12); }, &PersistentData::Width, "12"},
        {"arrow width", [](GlobalToolTest& t) { t.arrow.SetInt("width", 7); }, &PersistentData::ArrowWidth, "7"},
        {"arrow colour", [](GlobalToolTest& t) { t.arrow.SetColor("color", Color(0, 1, 0, 1)); },
         &PersistentData::ArrowColor, "65280"},
        {"pen colour", [](GlobalToolTest& t) { t.pen.SetColor("color", Color(1, 0, 0, 0.3)); },
         &PersistentData::MarkerColor, "255"},
        {"crop colour", [](GlobalToolTest& t) { t.crop.SetColor("color", Color(0, 0, 1, 1)); },
         &PersistentData::CropColor, "16711680"},
        {"text colour", [](GlobalToolTest& t) { t.text.SetColor("color", Color(0.999, 0, 0, 1)); },
         &PersistentData::FontColor, "254"},
        {"star colour", [](GlobalToolTest& t) { t.star.SetColor("color", Color(1, 0, 0, 1)); },
         &PersistentData::Color, "255"},
        {"font size", [](GlobalToolTest& t) { t.text.SetDouble("font_size", 10.5); }, &PersistentData::FontSize,
         "10.5"},
        {"font size 0.1", [](GlobalToolTest& t) { t.text.SetDouble("font_size", 0.1); }, &PersistentData::FontSize,
         "0.10000000000000001"},
        {"font", [](GlobalToolTest& t) { t.text.SetString("font", "Georgia"); }, &PersistentData::FontName, "Georgia"},
        {"outline", [](GlobalToolTest& t) { t.rectangle.SetBool("outline", true); }, &PersistentData::Outline, "1"},
        {"line style", [](GlobalToolTest& t) { t.arrow.SetInt("type", -2); }, &PersistentData::LineStyle, "-2"},
        {"auto-crop", [](GlobalToolTest& t) { t.generic.SetBool("transparent_autocrop", false); },
         &PersistentData::TransparentAutoCrop, "0"},
        {"translucent black background", [](GlobalToolTest& t) { t.text.SetColor("text_background", Color(0, 0, 0, 0.8)); },
         &PersistentData::TextBgColor, "0"},
        {"translucent white background",
         [](GlobalToolTest& t) { t.text.SetColor("text_background", Color(1, 1, 1, 0.8)); },
         &PersistentData::TextBgColor, "1"},
        {"transparent background", [](GlobalToolTest& t) { t.text.SetColor("text_background", Color(0, 0, 0, 0)); },
         &PersistentData::TextBgColor, "2"},
        {"opaque white matches no preset",
         [](GlobalToolTest& t) {
             // Starts from another index, so the expected 0 can come just from the setter falling
             // back.
             t.settings.TextBgColor = "2";
             t.text.SetColor("text_background", Color(1, 1, 1, 1));
         },
         &PersistentData::TextBgColor, "0"},
    };
    for (const Case& c : cases) {
        // Assigned in place, so the pointer that the tools got in SetUp stays valid.
        settings = PersistentData();
        const PersistentData before = settings;
        c.set(*this);
        EXPECT_EQ(settings.*c.field, c.text) << c.what;
        // Nothing else moved.
        PersistentData others = settings;
        // Puts the one expected field back; any difference that remains is a field the setter
        // should have left alone.
        others.*c.field = before.*c.field;
        EXPECT_TRUE(others == before) << c.what;
    }
}

TEST_F(GlobalToolTest, SettersStoreTheFullValueAsTheDefault) {
    pen.SetColor("color", Color(1, 0, 0, 0.3));
    // The editor keeps the alpha of 0.3, which the saved number cannot hold.
    EXPECT_EQ(DefaultColor("color"), Color(1, 0, 0, 0.3));
    EXPECT_EQ(pen.GetInt("width"), 0);
    pen.SetInt("width", 12);
    EXPECT_EQ(pen.GetInt("width"), 12);
    text.SetDouble("font_size", 10.5);
    EXPECT_EQ(text.GetDouble("font_size"), 10.5);
    Color unchanged(0.5, 0.5, 0.5, 0.5);
    text.GetColor("no such key", unchanged);
    EXPECT_EQ(unchanged, Color(0.5, 0.5, 0.5, 0.5));
    // The text tool has only two colours; others change nothing.
    const PersistentData before = settings;
    text.SetColor("outline_color", Color(1, 1, 1, 1));
    EXPECT_TRUE(settings == before);
    // The rejected colour reaches neither the settings nor the editor.
    EXPECT_EQ(DefaultColor("outline_color"), Color(9, 9, 9, 9));
}

TEST_F(GlobalToolTest, StylesComeBackFromTheSettings) {
    pen.SetColor("color", Color(1, 0, 0, 0.3));
    // Wipes the editor's copy, so the colour checked next must come from the settings.
    editor->SetDefaultOption("color", Color());
    pen.Activate();
    // Alpha comes back as 1, not 0.3, because the saved number has none.
    EXPECT_EQ(DefaultColor("color"), Color(1, 0, 0, 1));
    EXPECT_EQ(pen.GetInt("width"), 12);

    // Indexes outside the presets, here 7 and -1, load as preset 0, black with an alpha of 204 /
    // 255 = 0.8.
    for (const char* index : {"7", "-1", "0"}) {
        settings.TextBgColor = index;
        text.Activate();
        EXPECT_EQ(DefaultColor("text_background"), Color(0, 0, 0, 204 / 255.0)) << index;
    }
    settings.TextBgColor = "2";
    text.Activate();
    EXPECT_EQ(DefaultColor("text_background"), Color(0, 0, 0, 0));
    // Read as an int, the same key gives the preset index instead of the colour.
    EXPECT_EQ(text.GetInt("text_background"), 2);

    settings.FontSize = "10.5";
    text.Activate();
    EXPECT_EQ(text.GetDouble("font_size"), 10.5);

    crop.Activate();
    // Activating crop replaces the shared colour with its own, which is fully transparent until
    // CropColor is set.
    EXPECT_EQ(DefaultColor("color"), Color(0, 0, 0, 0));
    settings.CropColor = "255";
    crop.Activate();
    EXPECT_EQ(DefaultColor("color"), Color(1, 0, 0, 1));
}

TEST_F(GlobalToolTest, ActivationNamesTheActiveToolAndTheLastShape) {
    star.Activate();
    EXPECT_EQ(settings.ActiveTool, "star");
    EXPECT_EQ(settings.ShapeToolName, "star");
    arrow.Activate();
    EXPECT_EQ(settings.ActiveTool, "arrow");
    // Arrow is no shape, so it changes ActiveTool but leaves the last shape in place.
    EXPECT_EQ(settings.ShapeToolName, "star");
    crop.Activate();
    EXPECT_EQ(settings.ActiveTool, "crop");
    // Without an editor there is nothing to load, and nothing breaks.
    GlobalShapeTool detached;
    detached.SetName("line");
    detached.SetSettings(&settings);
    detached.Activate();
    EXPECT_EQ(settings.ShapeToolName, "line");
    EXPECT_EQ(detached.GetInt("width"), 0);
}

TEST_F(GlobalToolTest, AnUnreadableValueKeepsItsDefaultAndTheRestStillLoad) {
    rectangle.SetInt("width", 3);
    rectangle.SetInt("type", 0);
    // Set after the setters above, because those write the settings too and would replace the
    // unreadable text.
    settings.Width = "abc";
    settings.LineStyle = "1";
    settings.TransparentAutoCrop = "0";
    settings.Color = "255";
    log->str("");
    EXPECT_NO_THROW(rectangle.Activate());
    // The width keeps the 3 stored before, while the fields after it are still loaded.
    EXPECT_EQ(rectangle.GetInt("width"), 3);
    EXPECT_EQ(rectangle.GetInt("type"), 1);
    EXPECT_FALSE(rectangle.GetBool("transparent_autocrop"));
    EXPECT_EQ(DefaultColor("color"), Color(1, 0, 0, 1));
    EXPECT_NE(log->str().find("Width='abc'"), std::string::npos) << log->str();
    // Returns false if any field could not be read, even though the others were loaded.
    EXPECT_FALSE(rectangle.LoadFromSettings(&settings, editor));

    // A subclass field keeps the tool's own default, not the base field's.
    arrow.SetColor("color", Color(0, 1, 0, 1));
    // A negative number is refused as a colour, although a line style may be negative.
    settings.ArrowColor = "-5";
    settings.ArrowWidth = "";
    arrow.SetInt("width", 9);
    // If the arrow fell back on the base field, its width would come out as 4 instead of 9.
    settings.Width = "4";
    EXPECT_FALSE(arrow.LoadFromSettings(&settings, editor));
    EXPECT_EQ(DefaultColor("color"), Color(0, 1, 0, 1));
    EXPECT_EQ(arrow.GetInt("width"), 9);
    EXPECT_NE(log->str().find("ArrowColor='-5'"), std::string::npos);
}

TEST_F(GlobalToolTest, ToolsAreFoundByTheirExactName) {
    const std::vector<GlobalTool*> tools = All();
    EXPECT_EQ(FindToolByName(tools, "star"), &star);
    // An empty name is matched like any other and finds the tool whose name is empty.
    EXPECT_EQ(FindToolByName(tools, ""), &generic);
    EXPECT_EQ(FindToolByName(tools, "Star"), nullptr);
    EXPECT_EQ(FindToolByName(std::vector<GlobalTool*>{}, "star"), nullptr);
    // The lookup takes a list of the base type as well.
    const std::vector<Tool*> asTools{&arrow, &text};
    EXPECT_EQ(FindToolByName(asTools, "text"), &text);
}

TEST(FontNameTest, OnlyTheThreeFacesAreAllowed) {
    // Case is ignored, but the whole name must match: a shortened name or a trailing space is
    // refused.
    for (const wchar_t* name : {L"Arial", L"comic sans ms", L"GEORGIA"}) EXPECT_TRUE(IsAllowedFontName(name));
    for (const wchar_t* name : {L"Comic Sans", L"", L"Arial ", L"Verdana"}) EXPECT_FALSE(IsAllowedFontName(name));
}

}  // namespace
}  // namespace tools_testing
