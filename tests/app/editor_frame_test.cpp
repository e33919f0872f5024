/*
 * Checks how subscribers and message filters are kept and notified: in the order they were added,
 * with duplicates counted separately, and with the list open to changes during a walk. A small
 * frame class passes its notifications through an OrderedList, and recording subscribers write
 * each call to one shared vector, so the order across subscribers can be compared. The list tests
 * use addresses of plain ints, as only the pointer's identity matters.
 */
#include "app/editor_frame.h"
#include "app/editor_frame_event_subscriber.h"
#include "app/main_message_filter.h"
#include "app/ordered_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Call {
    int subscriber;
    std::string what;
    EditorFrameEventSubscriber* sender;
    bool flag;
    // Compares all four fields, the sender by address.
    bool operator==(const Call&) const = default;
};

class RecordingSubscriber : public EditorFrameEventSubscriber {
public:
    // Keeps a reference to the vector, which therefore has to outlive the subscriber. Sharing one
    // vector is what records the order between subscribers.
    RecordingSubscriber(int id, std::vector<Call>& calls) : id_(id), calls_(calls) {}
    void OnActiveToolChanged(EditorFrameEventSubscriber* sender) override {
        // This notification carries no flag; false only fills the field.
        calls_.push_back({id_, "tool", sender, false});
    }
    void OnToolOptionChanged(EditorFrameEventSubscriber* sender, bool flag) override {
        calls_.push_back({id_, "option", sender, flag});
    }

private:
    int id_;
    std::vector<Call>& calls_;
};

// Notifies as a frame does: every subscriber, in the order of subscription.
class NotifyingFrame : public EditorFrame {
public:
    HWND GetWindow() override { return nullptr; }
    Tool* GetActiveTool() override { return nullptr; }
    void SetActiveTool(Tool*) override {}
    void FinishEditing(Tool*) override {}
    void OnToolNameChanged(const std::wstring&) override {}
    void SelectToolQuietly(Tool*) override {}
    void NotifyActiveToolChanged(EditorFrameEventSubscriber* sender) override {
        subscribers.ForEach([&](EditorFrameEventSubscriber* s) { s->OnActiveToolChanged(sender); });
    }
    void NotifyToolOptionChanged(EditorFrameEventSubscriber* sender, bool flag) override {
        subscribers.ForEach([&](EditorFrameEventSubscriber* s) { s->OnToolOptionChanged(sender, flag); });
    }
    void AddSubscriber(EditorFrameEventSubscriber* s) override { subscribers.Add(s); }
    void RemoveSubscriber(EditorFrameEventSubscriber* s) override { subscribers.RemoveFirst(s); }
    void FinishEditing() override {}
    Tool* SelectToolByName(const std::wstring&) override { return nullptr; }
    void EnableFrame(bool) override {}

    // Holds plain pointers, here to objects on the test's stack, so a subscriber has to stay alive
    // while it is listed.
    OrderedList<EditorFrameEventSubscriber> subscribers;
};

TEST(EditorFrameTest, SubscribersAreToldInOrderAndTwiceWhenAddedTwice) {
    std::vector<Call> calls;
    RecordingSubscriber first(1, calls), second(2, calls);
    NotifyingFrame frame;
    EditorFrame& asFrame = frame;
    asFrame.AddSubscriber(&second);
    asFrame.AddSubscriber(&first);
    asFrame.AddSubscriber(&second);
    asFrame.NotifyActiveToolChanged(&first);
    asFrame.NotifyToolOptionChanged(nullptr, true);
    // Added as 2, 1, 2, so each notification arrives three times in that order. The sender is told
    // as well: subscriber 1 gets the call it is named in.
    const std::vector<Call> expected = {
        {2, "tool", &first, false}, {1, "tool", &first, false}, {2, "tool", &first, false},
        {2, "option", nullptr, true}, {1, "option", nullptr, true}, {2, "option", nullptr, true},
    };
    EXPECT_EQ(calls, expected);
}

TEST(EditorFrameTest, RemovingTakesTheFirstEqualEntryAndIgnoresUnknownOnes) {
    int a = 0, b = 0, c = 0;
    OrderedList<int> list;
    // Removing from an empty list changes nothing.
    list.RemoveFirst(&a);
    EXPECT_TRUE(list.Items().empty());
    list.Add(&a);
    list.Add(&b);
    list.Add(&a);
    list.RemoveFirst(&c);
    EXPECT_EQ(list.Items(), (std::vector<int*>{&a, &b, &a}));
    // From a, b, a the first a goes and leaves b, a; the next removal leaves b, and the one after
    // that finds nothing.
    list.RemoveFirst(&a);
    EXPECT_EQ(list.Items(), (std::vector<int*>{&b, &a}));
    list.RemoveFirst(&a);
    list.RemoveFirst(&a);
    EXPECT_EQ(list.Items(), (std::vector<int*>{&b}));
}

TEST(EditorFrameTest, AnEntryThatRemovesItselfOrOthersDuringAWalkIsSafe) {
    int a = 0, b = 0, c = 0, d = 0;
    OrderedList<int> list;
    for (int* item : {&a, &b, &c}) list.Add(item);
    std::vector<int*> called;
    list.ForEach([&](int* item) {
        called.push_back(item);
        // During its own turn a removes itself and b and adds d. The walk then passes over b,
        // which is no longer listed, still reaches c, and leaves out d because it joined after the
        // walk began. The list ends as c, d.
        if (item == &a) {
            list.RemoveFirst(&a);
            list.RemoveFirst(&b);
            list.Add(&d);
        }
    });
    EXPECT_EQ(called, (std::vector<int*>{&a, &c}));
    EXPECT_EQ(list.Items(), (std::vector<int*>{&c, &d}));
}

TEST(EditorFrameTest, ADuplicateIsToldAtItsLaterTurnOnlyWhileStillListed) {
    int a = 0, b = 0;
    for (const int removals : {1, 2}) {
        OrderedList<int> list;
        for (int* item : {&a, &b, &a}) list.Add(item);
        std::vector<int*> called;
        list.ForEach([&](int* item) {
            called.push_back(item);
            if (item == &b) {
                // One removal takes the first a, whose turn is over, so the later one is still
                // told. A second removal takes that one too, and the walk ends after b.
                for (int i = 0; i < removals; ++i) list.RemoveFirst(&a);
            }
        });
        const std::vector<int*> expected =
            removals == 1 ? std::vector<int*>{&a, &b, &a} : std::vector<int*>{&a, &b};
        EXPECT_EQ(called, expected) << removals;
    }
}

class CountingFilter : public WTL::CMessageFilter {
public:
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }
};

TEST(EditorFrameTest, MessageFiltersKeepTheirOrder) {
    CountingFilter one, two;
    OrderedList<WTL::CMessageFilter> filters;
    filters.Add(&two);
    filters.Add(&one);
    // A null pointer matches no entry, so both filters stay in place.
    filters.RemoveFirst(nullptr);
    EXPECT_EQ(filters.Items(), (std::vector<WTL::CMessageFilter*>{&two, &one}));
}

}  // namespace
