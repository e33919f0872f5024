/*
 * Checks which of several overlapping objects a scene picks, draws, moves or drops, and what it
 * reports while doing so. Boxes are built by one helper, put into the fixture's scene, and judged
 * by three kinds of evidence: return values, the call log of the observer, and a journal that
 * boxes append to when drawn. Objects added later lie above earlier ones, and nearly all
 * expectations rest on that order. The quiet flag of Add and Remove silences the per-object call
 * but not the change notice, so tests that compare the log after quiet adds clear it first.
 */
#include "editor/scene.h"

#include "editor/callback_interface.h"
#include "support/test_box_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CairoEditor {
namespace {

using Testing::TestBoxObject;
using Testing::TestTextObject;

// Turns each notification into one string, so a single vector comparison checks the kind, the
// number and the order of the calls.
class RecordingSceneObserver : public SceneObserver {
public:
    void OnObjectAdded(const std::shared_ptr<DrawObject>& object) override {
        calls.push_back("added " + Name(object));
    }
    void OnObjectRemoved(const std::shared_ptr<DrawObject>& object) override {
        calls.push_back("removed " + Name(object));
    }
    void OnSceneChanged() override { calls.push_back("changed"); }
    void OnObjectsMoved(const Point& offset) override {
        // The casts cut off fractions toward zero, so an offset of -3, 4 is logged as "moved -3,4"
        // and 0.5 would be logged as 0.
        calls.push_back("moved " + std::to_string(int(offset.x)) + "," + std::to_string(int(offset.y)));
    }

    std::vector<std::string> calls;

private:
    // The cast is unchecked, so an object that reaches OnObjectAdded or OnObjectRemoved has to be
    // a non-null TestBoxObject.
    static std::string Name(const std::shared_ptr<DrawObject>& object) {
        return static_cast<TestBoxObject&>(*object).name;
    }
};

class RecordingCursorProvider : public Painter::CursorProvider {
public:
    void GetCursor(int kind) override { kinds.push_back(kind); }
    std::vector<int> kinds;
};

// The box keeps the bare journal pointer, so the vector must outlive any drawing. Boxes that share
// one journal reveal their drawing order relative to each other.
std::shared_ptr<TestBoxObject> Box(const std::string& name, Point a, Point b, std::vector<std::string>* journal = nullptr) {
    auto box = std::make_shared<TestBoxObject>(a, b);
    box->SetState(DrawObject::Normal);
    box->name = name;
    box->drawJournal = journal;
    return box;
}

class SceneTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the observer already exists when its
    // address is handed over. Each test gets a fresh fixture and thus an empty scene and log.
    SceneTest() { scene.SetObserver(&observer); }

    Scene scene;
    RecordingSceneObserver observer;
    std::vector<std::string> journal;
};

TEST_F(SceneTest, HitTestingAnswersTheTopmostObjectUnderThePoint) {
    const auto lower = Box("lower", {0, 0}, {50, 50});
    const auto upper = Box("upper", {30, 30}, {80, 80});
    scene.Add(lower, false);
    scene.Add(upper, false);

    EXPECT_EQ(scene.HitTest({40, 40}), upper);  // the overlap
    EXPECT_EQ(scene.HitTest({10, 10}), lower);
    EXPECT_EQ(scene.HitTest({70, 70}), upper);
    EXPECT_EQ(scene.HitTest({90, 10}), nullptr);
}

TEST_F(SceneTest, APointInsideTheBoundsButOffTheShapeFallsThroughToTheObjectBelow) {
    const auto lower = Box("lower", {0, 0}, {100, 100});
    const auto frame = Box("frame", {20, 20}, {80, 80});
    // A hollow box is hit only within 2 units of its edge. For 20 to 80 the inner part is 22 to
    // 78, so (50, 50) falls through to the lower box while (21, 50) hits the frame.
    frame->hollow = true;
    scene.Add(lower, false);
    scene.Add(frame, false);

    EXPECT_EQ(scene.HitTest({50, 50}), lower);
    EXPECT_EQ(scene.HitTest({21, 50}), frame);
}

TEST_F(SceneTest, HitTestingIncludesTheEdgesOfTheBounds) {
    const auto box = Box("box", {10, 10}, {20, 20});
    box->width = 0;
    // Assigning the field alone leaves the stored bounds with their old margin. SetOption also
    // recomputes them, so they end exactly at 10 and 20 and the test can tell 20 from 20.01.
    box->SetOption("width", 0);
    scene.Add(box, false);
    EXPECT_EQ(scene.HitTest({10, 10}), box);
    EXPECT_EQ(scene.HitTest({20, 20}), box);
    EXPECT_EQ(scene.HitTest({20.01, 20}), nullptr);
}

TEST_F(SceneTest, AddAndRemoveTellTheObserverUnlessQuiet) {
    const auto a = Box("a", {0, 0}, {1, 1});
    scene.Add(a, false);
    scene.Add(Box("b", {0, 0}, {1, 1}), true);
    EXPECT_TRUE(scene.Remove(a, false));
    const auto c = Box("c", {0, 0}, {1, 1});
    // Insert and the quiet Remove of c leave a single "changed" between them, and c's name never
    // appears in the log.
    scene.Insert(c);
    EXPECT_TRUE(scene.Remove(c, true));
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ(observer.calls,
              (std::vector<std::string>{"added a", "changed", "changed", "removed a", "changed", "changed"}));
    EXPECT_EQ(scene.GetCount(), 1u);
}

TEST_F(SceneTest, RemovingAnObjectThatIsNotThereTellsNobody) {
    scene.Add(Box("a", {0, 0}, {1, 1}), true);
    observer.calls.clear();
    // The stranger has the same corners as the stored box, so the refusal shows that objects are
    // matched by identity and not by geometry.
    EXPECT_FALSE(scene.Remove(Box("stranger", {0, 0}, {1, 1}), false));
    EXPECT_FALSE(scene.Remove(nullptr, false));
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_EQ(scene.GetCount(), 1u);
}

TEST_F(SceneTest, BringToFrontReordersOnlyObjectsOfTheScene) {
    const auto a = Box("a", {0, 0}, {10, 10});
    const auto b = Box("b", {0, 0}, {10, 10});
    scene.Add(a, true);
    scene.Add(b, true);
    EXPECT_TRUE(scene.BringToFront(a));
    // Before the call b was on top at this point, because it was added last.
    EXPECT_EQ(scene.HitTest({5, 5}), a);
    EXPECT_FALSE(scene.BringToFront(Box("c", {0, 0}, {1, 1})));
}

TEST_F(SceneTest, CollectTextsListsTheTextsTopmostFirst) {
    scene.Add(std::make_shared<TestTextObject>("a"), true);
    scene.Add(Box("plain", {0, 0}, {1, 1}), true);
    scene.Add(std::make_shared<TestTextObject>("b"), true);
    // The old entry must be gone afterwards: the list is replaced, not extended. The plain box
    // contributes nothing, not even an empty string.
    std::vector<std::string> texts{"left over"};
    scene.CollectTexts(texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"b", "a"}));
}

TEST_F(SceneTest, DrawAllPaintsBottomToTopSkipsTheExceptionsAndClearsChangedFlags) {
    const auto a = Box("a", {0, 0}, {1, 1}, &journal);
    const auto b = Box("b", {0, 0}, {1, 1}, &journal);
    const auto c = Box("c", {0, 0}, {1, 1}, &journal);
    for (const auto& box : {a, b, c}) scene.Add(box, true);

    // The constructor marks boxes as changed, so there is a flag to clear here. Only drawn objects
    // lose it, which is why the skipped b keeps its own.
    scene.DrawAll(b.get(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(a->IsChanged());
    EXPECT_TRUE(b->IsChanged());

    journal.clear();
    // The first pass cleared this flag. Setting it again lets the check below prove that DrawBelow
    // does not touch its upper limit: of a and b beneath c, a is excepted and only b is drawn.
    c->SetChanged();
    scene.DrawBelow(c.get(), nullptr, a.get());
    EXPECT_EQ(journal, std::vector<std::string>{"b"});
    EXPECT_TRUE(c->IsChanged());

    journal.clear();
    scene.DrawAllExcept(a.get());
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "c"}));
}

TEST_F(SceneTest, MoveAllMovesEveryObjectAndTellsTheOffset) {
    const auto a = Box("a", {0, 0}, {10, 10});
    const auto b = Box("b", {5, 5}, {10, 10});
    scene.Add(a, true);
    scene.Add(b, true);
    observer.calls.clear();
    // One call reports the shared offset for the whole scene, with neither a notice per object nor
    // "changed". Box b goes from (5, 5) to (2, 9).
    scene.MoveAll({-3, 4});
    EXPECT_EQ(a->GetTopLeft(), Point(-3, 4));
    EXPECT_EQ(b->GetTopLeft(), Point(2, 9));
    EXPECT_EQ(observer.calls, std::vector<std::string>{"moved -3,4"});
}

TEST_F(SceneTest, RemoveEmptyObjectsTellsOnlyThatTheSceneChanged) {
    const auto empty = Box("empty", {0, 0}, {1, 1});
    empty->hasContent = false;
    scene.Add(Box("full", {0, 0}, {1, 1}), true);
    scene.Add(empty, true);
    observer.calls.clear();
    EXPECT_TRUE(scene.RemoveEmptyObjects());
    EXPECT_EQ(observer.calls, std::vector<std::string>{"changed"});
    EXPECT_EQ(scene.GetCount(), 1u);
    // The first call took out the only empty box, so a second one finds nothing and answers false.
    EXPECT_FALSE(scene.RemoveEmptyObjects());
}

TEST_F(SceneTest, RefreshBackgroundsAsksEveryObjectAndAnswersWhetherAnyRendered) {
    const auto a = Box("a", {0, 0}, {1, 1});
    const auto b = Box("b", {0, 0}, {1, 1});
    scene.Add(a, true);
    scene.Add(b, true);
    EXPECT_FALSE(scene.RefreshBackgrounds());
    a->refreshesBackground = true;
    EXPECT_TRUE(scene.RefreshBackgrounds());
    // One request per call makes two, so b is also asked in the round where a answers true.
    EXPECT_EQ(b->backgroundRefreshes, 2);
    scene.NotifyDpiChanged();
    EXPECT_EQ(a->dpiChanges, 1);
    EXPECT_EQ(b->dpiChanges, 1);
}

TEST_F(SceneTest, TheMoveCursorIsAskedForOnlyOverAnObject) {
    RecordingCursorProvider cursors;
    scene.Add(Box("a", {0, 0}, {10, 10}), true);
    EXPECT_TRUE(scene.SetCursorIfOver({5, 5}, &cursors));
    // A miss must not touch the provider, otherwise a second kind would show up in the list below.
    EXPECT_FALSE(scene.SetCursorIfOver({50, 5}, &cursors));
    EXPECT_EQ(cursors.kinds, std::vector<int>{CursorKind::MoveOver});
}

}  // namespace
}  // namespace CairoEditor
