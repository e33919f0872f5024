/*
 * Checks how option changes enter the undo history: which pushes fold into the previous step, and
 * what Undo and Redo then write back and report. The fixture changes the object first and pushes
 * the command afterwards, so the history receives changes that are already in effect. Merging is
 * read from the undo count after two pushes: 1 when the second joined the first, 2 when it did
 * not. Two parameterised suites hold the merge rules as tables, one for pairs of colour changes
 * and one for an option change followed by a canvas growth.
 */
#include "editor/option_command.h"

#include "editor/auto_crop_command.h"
#include "editor/canvas.h"
#include "editor/history.h"
#include "editor/position_command.h"
#include "editor/scene.h"
#include "support/fake_host.h"
#include "support/test_box_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CairoEditor {
namespace {

using Testing::RecordingHost;
using Testing::TestBoxObject;

class RecordingOptionObserver : public OptionCommandObserver {
public:
    void OnOptionChanged(const std::shared_ptr<DrawObject>& object, const std::string& key) override {
        // Appended in call order with repeats kept, so a test can check both how often and in
        // which order keys were reported.
        keys.push_back(key);
        last = object.get();
    }
    std::vector<std::string> keys;
    const DrawObject* last = nullptr;
};

// Red equals the colour a new test box starts with; the undo test relies on this when it expects
// Red back.
const Color Red(1, 0, 0, 1);
const Color Green(0, 1, 0, 1);
const Color Blue(0, 0, 1, 1);
const Color Grey(0.5, 0.5, 0.5, 0.5);

// Sets an option as the editor does: set it on the object, then push the
// command that remembers the old value.
class OptionCommandTest : public ::testing::Test {
protected:
    template <typename Value>
    void SetOption(const std::shared_ptr<TestBoxObject>& object, const std::string& key, const Value& value,
                   bool merge, OptionCommandObserver* by = nullptr) {
        // Value-initialised, so the remembered value is defined even if GetOption does not fill it
        // in. It has to be read before the set below replaces it.
        Value old{};
        object->GetOption(key, old);
        // A failed assertion leaves only this helper: nothing is pushed, and the calling test runs
        // on with one step fewer.
        ASSERT_TRUE(object->SetOption(key, value));
        history.Push(std::make_shared<OptionCommand<Value>>(object, key, old, value, by ? by : &observer), merge);
    }

    // The growth that a wider stroke made necessary, applied before its push.
    void AutoCrop(const std::shared_ptr<DrawObject>& cause) {
        CanvasGeometry grown = canvas.GetGeometry();
        grown.width = 150;
        // Only the width differs between the two geometries, 100 to 150 on the fixture's fresh
        // canvas. The cause is the object whose change led to the growth, and it decides whether
        // the growth may join that change.
        auto command = std::make_shared<AutoCropCommand>(&canvas, &scene, Point(), canvas.GetGeometry(), grown,
                                                         cause, &host);
        // Redo serves as the first execution. The true flag on the push merely permits a merge;
        // the previous command still has to accept it.
        command->Redo();
        history.Push(command, true);
    }

    History history;
    Canvas canvas{100, 100};
    Scene scene;
    RecordingHost host;
    RecordingOptionObserver observer;
    std::shared_ptr<TestBoxObject> box = std::make_shared<TestBoxObject>();
    std::shared_ptr<TestBoxObject> other = std::make_shared<TestBoxObject>();
};

TEST_F(OptionCommandTest, ChangesOfDifferentColourKeysOfOneObjectAreOneStep) {
    SetOption(box, "color", Green, true);
    SetOption(box, "shadow_color", Blue, true);
    ASSERT_EQ(history.GetUndoCount(), 1u);

    history.Undo();
    EXPECT_EQ(box->color, Red);
    EXPECT_EQ(box->shadowColor, Color(0, 0, 0, 0.5));
    // The single Undo reports the keys in the order they were pushed, not reversed. The two sets
    // themselves left no entries, because they went straight to the object.
    EXPECT_EQ(observer.keys, (std::vector<std::string>{"color", "shadow_color"}));
    history.Redo();
    EXPECT_EQ(box->color, Green);
    EXPECT_EQ(box->shadowColor, Blue);
}

// One pair of colour changes. The first always goes to box with the fixture's observer; the two
// flags choose the object and the observer of the second.
struct ColorMergeCase {
    const char* name;
    const char* firstKey;
    const char* secondKey;
    bool sameObject;
    bool sameObserver;
    bool merges;
};

// WithParamInterface adds GetParam to a class that already gets its test base from the fixture;
// TestWithParam would bring in a second one.
class ColorMergeTest : public OptionCommandTest, public ::testing::WithParamInterface<ColorMergeCase> {};

TEST_P(ColorMergeTest, FollowsTheColourMergeRules) {
    const ColorMergeCase& c = GetParam();
    RecordingOptionObserver otherObserver;
    SetOption(box, c.firstKey, Green, true);
    SetOption(c.sameObject ? box : other, c.secondKey, Blue, true, c.sameObserver ? &observer : &otherObserver);
    EXPECT_EQ(history.GetUndoCount(), c.merges ? 1u : 2u);
}

// Two different colour keys on one object join in either order. Repeating a key does not: Red to
// Green to Blue stays two steps, so the first Undo stops at Green.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ColorMergeTest,
    ::testing::Values(ColorMergeCase{"ColorThenShadow", "color", "shadow_color", true, true, true},
                      ColorMergeCase{"ShadowThenColor", "shadow_color", "color", true, true, true},
                      ColorMergeCase{"ColorTwice", "color", "color", true, true, false},
                      ColorMergeCase{"ColorOnTwoObjects", "color", "color", false, true, false},
                      ColorMergeCase{"ShadowOnAnotherObject", "color", "shadow_color", false, true, false},
                      // A single new entry merges whoever observes it.
                      ColorMergeCase{"AnotherObserver", "color", "shadow_color", true, false, true}),
    [](const ::testing::TestParamInfo<ColorMergeCase>& info) { return std::string(info.param.name); });

TEST_F(OptionCommandTest, ColourKeysOutsideTheColourSetStartANewStep) {
    SetOption(box, "color", Green, true);
    // The test kind does not know this key; the command still is one.
    history.Push(std::make_shared<OptionCommand<Color>>(box, "text_background", Red, Grey, &observer), true);
    // Object, value type and merge flag all allow a merge here, so the key is what keeps the steps
    // apart.
    EXPECT_EQ(history.GetUndoCount(), 2u);
}

TEST_F(OptionCommandTest, AColourChangePushedWithoutMergingStaysItsOwnStep) {
    SetOption(box, "color", Green, true);
    // The same keys on the same object form one step when the flag is true, as in the first test.
    SetOption(box, "shadow_color", Blue, false);
    EXPECT_EQ(history.GetUndoCount(), 2u);
}

TEST_F(OptionCommandTest, AWidthChangeAndTheGrowthItCausedUndoTogether) {
    SetOption(box, "width", 40, true);
    AutoCrop(box);
    ASSERT_EQ(history.GetUndoCount(), 1u);
    history.Undo();
    EXPECT_EQ(canvas.GetWidth(), 100);
    EXPECT_EQ(box->width, 2);
    history.Redo();
    EXPECT_EQ(canvas.GetWidth(), 150);
    EXPECT_EQ(box->width, 40);
}

struct AutoCropMergeCase {
    // The value kind of the change.
    const char* name;
    // Expected only for growth caused by the changed object itself; growth caused by another
    // object has to stay separate for every kind.
    bool merges;
};

class AutoCropMergeTest : public OptionCommandTest, public ::testing::WithParamInterface<AutoCropMergeCase> {
public:
    // The type of the value passed on selects the OptionCommand instantiation, hence 20.0 rather
    // than 20 and an explicit std::string. A kind that matches none of the names pushes nothing,
    // and the later count of 2 would fail.
    void Change(const char* kind) {
        const std::string k = kind;
        if (k == "bool") SetOption(box, "round", true, false);
        if (k == "int") SetOption(box, "width", 7, false);
        if (k == "string") SetOption(box, "font", std::string("Serif"), false);
        if (k == "double") SetOption(box, "font_size", 20.0, false);
        if (k == "color") SetOption(box, "color", Blue, false);
        if (k == "colors") SetOption(box, "colors", ColorList{Red, Blue}, false);
    }
};

TEST_P(AutoCropMergeTest, OptionKindsThatAbsorbTheFollowingGrowth) {
    const AutoCropMergeCase& c = GetParam();
    Change(c.name);
    AutoCrop(box);
    EXPECT_EQ(history.GetUndoCount(), c.merges ? 1u : 2u);

    // Clear resets the count but not the objects. Box keeps its new value and the canvas is
    // already 150 wide, so the second round records changes whose old and new values are equal;
    // only the number of steps matters.
    history.Clear();
    Change(c.name);
    AutoCrop(other);
    EXPECT_EQ(history.GetUndoCount(), 2u) << "growth caused by another object";
}

INSTANTIATE_TEST_SUITE_P(Kinds, AutoCropMergeTest,
                         ::testing::Values(AutoCropMergeCase{"bool", true},
                                           AutoCropMergeCase{"int", true},
                                           AutoCropMergeCase{"string", true},
                                           AutoCropMergeCase{"colors", true},
                                           AutoCropMergeCase{"double", false},
                                           AutoCropMergeCase{"color", false}),
                         [](const ::testing::TestParamInfo<AutoCropMergeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(OptionCommandTest, AFontSizeChangeUndoesThroughTheRealValuedSetter) {
    SetOption(box, "font_size", 30.0, true);
    history.Undo();
    EXPECT_EQ(box->fontSize, 12.0);
    history.Redo();
    EXPECT_EQ(box->fontSize, 30.0);
    // One report from Undo and one from Redo.
    EXPECT_EQ(observer.keys, (std::vector<std::string>{"font_size", "font_size"}));
    EXPECT_EQ(observer.last, box.get());
}

TEST_F(OptionCommandTest, AWidthChangeJoinsTheMoveItCaused) {
    // Here the order is reversed: the move is pushed first and the width change has to join it.
    // The move is only recorded, never applied, since the test looks at nothing but the count.
    history.Push(std::make_shared<PositionCommand>(PositionCommand::MergesWidthChange, box,
                                                   std::vector<Point>{{0, 0}, {10, 10}},
                                                   std::vector<Point>{{-1, -1}, {11, 11}}),
                 false);
    SetOption(box, "width", 9, true);
    EXPECT_EQ(history.GetUndoCount(), 1u);
}

TEST_F(OptionCommandTest, AnUnknownKeyChangesNothingOnUndoButStillTellsTheObserver) {
    // Run directly, without a history. An unchanged width shows that the value 1 did not end up in
    // the box's other integer option.
    OptionCommand<int> command(box, "type", 1, 2, &observer);
    command.Undo();
    EXPECT_EQ(box->width, 2);
    EXPECT_EQ(observer.keys, std::vector<std::string>{"type"});
}

}  // namespace
}  // namespace CairoEditor
