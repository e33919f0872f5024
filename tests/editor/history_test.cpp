/*
 * Checks the undo and redo lists: their limit, merging, notifications and calls made while an undo
 * is running. The test commands change nothing and write to a journal instead. When a push asks
 * for merging, the newest command offers a merger, the new command accepts it and calls back with
 * its own type, and the result either replaces the older command or is null and leaves both. A
 * push does not run the command, so the journal holds entries from undo and redo alone.
 */
#include "editor/history.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CairoEditor {
namespace {

// Commands write what they do into one shared journal, so that tests can read
// the order of undo and redo across commands.
using Journal = std::vector<std::string>;

// Declared ahead because the two classes refer to each other: the merger takes commands, and a
// command creates the merger.
class TestCommand;

// Stands in for the concrete mergers: it absorbs a newer test command that
// agrees to merge, producing a new command named after both.
class TestMerger : public HistoryCommandsMerger {
public:
    explicit TestMerger(TestCommand* older);
    // This is an extra entry point beside the base's Merge overloads, which cover the real command
    // types. AcceptMerger reaches it by casting.
    std::shared_ptr<HistoryCommand> MergeTest(TestCommand* newer);
};

class TestCommand : public HistoryCommand {
public:
    TestCommand(std::string name, Journal* journal, bool offersMerger = false, bool acceptsMerge = false)
        : name(std::move(name)), journal(journal), offersMerger(offersMerger), acceptsMerge(acceptsMerge) {}

    void Redo() override { journal->push_back("redo " + name); }
    void Undo() override { journal->push_back("undo " + name); }
    // Null means that this command will not absorb a newer one. The merger receives a plain
    // pointer to this command, so it has to be used while the command is alive.
    std::shared_ptr<HistoryCommandsMerger> GetMerger() override {
        if (!offersMerger) return {};
        return std::make_shared<TestMerger>(this);
    }
    // Second half of the double dispatch: the newer command knows its own type and passes itself
    // on. A merger of another kind goes to the base version, which merges nothing.
    std::shared_ptr<HistoryCommand> AcceptMerger(const std::shared_ptr<HistoryCommandsMerger>& merger) override {
        auto* testMerger = dynamic_cast<TestMerger*>(merger.get());
        if (!testMerger) return HistoryCommand::AcceptMerger(merger);
        return testMerger->MergeTest(this);
    }

    std::string name;
    Journal* journal;
    bool offersMerger;
    bool acceptsMerge;
};

TestMerger::TestMerger(TestCommand* older) : HistoryCommandsMerger(older) {}

std::shared_ptr<HistoryCommand> TestMerger::MergeTest(TestCommand* newer) {
    // A null result is the refusal; the history then keeps the two commands as separate steps.
    if (!newer->acceptsMerge) return {};
    // The cast holds because the constructor accepts nothing but a TestCommand.
    auto* older = static_cast<TestCommand*>(GetOlderCommand());
    // Merging "old" with "new" gives "old+new". The result keeps the older command's offer to
    // merge, while its own acceptance falls back to false.
    return std::make_shared<TestCommand>(older->name + "+" + newer->name, older->journal, older->offersMerger);
}

class RecordingHandler : public HistoryEventHandler {
public:
    explicit RecordingHandler(const History* history = nullptr) : history_(history) {}
    void OnHistoryEvent(int kind) override {
        events.push_back(kind);
        // Given a history, the handler also notes both counts at the moment of the event, which
        // shows the lists in the middle of an undo or redo.
        if (history_) countsSeen.push_back({history_->GetUndoCount(), history_->GetRedoCount()});
    }
    void OnHistoryChanged() override { ++changes; }

    std::vector<int> events;
    std::vector<std::pair<unsigned, unsigned>> countsSeen;
    int changes = 0;

private:
    const History* history_;
};

class HistoryTest : public ::testing::Test {
protected:
    std::shared_ptr<TestCommand> Make(const std::string& name, bool offersMerger = false, bool acceptsMerge = false) {
        return std::make_shared<TestCommand>(name, &journal, offersMerger, acceptsMerge);
    }
    // Undoes everything and returns the names in the order they were undone.
    Journal UndoAll() {
        // Earlier entries are dropped so that the result holds this run alone. The loop ends when
        // Undo returns false on the empty list.
        journal.clear();
        while (history.Undo()) {
        }
        return journal;
    }

    // Declared before the history, so it outlives the commands in there that point to it.
    Journal journal;
    History history;
};

TEST_F(HistoryTest, KeepsTheFiftyNewestCommands) {
    struct Case {
        int pushes;
        unsigned kept;
        int oldestKept;
    };
    // With 120 pushes the newest fifty remain, which are 71 to 120, as 120 - 50 + 1 = 71.
    const Case cases[] = {{1, 1, 1}, {49, 49, 1}, {50, 50, 1}, {51, 50, 2}, {120, 50, 71}};
    for (const Case& c : cases) {
        History limited;
        // Weak pointers let the test watch the commands without keeping them alive itself.
        std::vector<std::weak_ptr<TestCommand>> pushed;
        for (int i = 1; i <= c.pushes; ++i) {
            auto command = Make(std::to_string(i));
            pushed.push_back(command);
            // Merging is asked for, but these commands offer no merger, so each one becomes its
            // own step. When the local pointer goes out of scope, the history is the sole owner.
            limited.Push(command, true);
        }
        EXPECT_EQ(limited.GetUndoCount(), c.kept) << c.pushes;
        // Commands that fell off are released, not merely hidden.
        EXPECT_TRUE(pushed[c.oldestKept - 1].lock()) << c.pushes;
        // Names start at 1 and indices at 0, so the newest dropped command sits at oldestKept - 2
        // and exists when something was dropped.
        if (c.oldestKept > 1) {
            EXPECT_FALSE(pushed[c.oldestKept - 2].lock()) << c.pushes;
        }

        journal.clear();
        while (limited.Undo()) {
        }
        ASSERT_EQ(journal.size(), c.kept);
        EXPECT_EQ(journal.front(), "undo " + std::to_string(c.pushes));
        EXPECT_EQ(journal.back(), "undo " + std::to_string(c.oldestKept));
        EXPECT_EQ(limited.GetRedoCount(), c.kept) << c.pushes;
    }
}

TEST_F(HistoryTest, MergeRules) {
    struct Case {
        const char* what;
        bool olderOffers;
        bool newerAccepts;
        bool merge;
        bool merged;
    };
    const Case cases[] = {
        {"both agree", true, true, true, true},
        {"merging not asked", true, true, false, false},
        {"older offers no merger", false, true, true, false},
        {"newer refuses", true, false, true, false},
    };
    for (const Case& c : cases) {
        History local;
        RecordingHandler handler;
        // The base command lies underneath, so a merge leaves two steps and a plain push three.
        local.Push(Make("base"), false);
        local.Push(Make("old", c.olderOffers), false);
        // Added after the first two pushes, so it hears of the last one alone. A merge leaves the
        // counts as they were and is expected to stay silent.
        local.AddObserver(&handler);
        local.Push(Make("new", false, c.newerAccepts), c.merge);

        EXPECT_EQ(local.GetUndoCount(), c.merged ? 2u : 3u) << c.what;
        EXPECT_EQ(handler.changes, c.merged ? 0 : 1) << c.what;
        journal.clear();
        local.Undo();
        EXPECT_EQ(journal, Journal{c.merged ? "undo old+new" : "undo new"}) << c.what;
    }
}

TEST_F(HistoryTest, FirstPushNeverMerges) {
    // The command both offers and accepts merging, but there is nothing before it to merge with.
    history.Push(Make("first", true, true), true);
    EXPECT_EQ(history.GetUndoCount(), 1u);
    EXPECT_EQ(UndoAll(), Journal{"undo first"});
}

TEST_F(HistoryTest, MergedCommandReplacesTheOlderAndReleasesBoth) {
    auto older = Make("old", true);
    auto newer = Make("new", false, true);
    std::weak_ptr<TestCommand> olderWatch = older, newerWatch = newer;
    // Moving the pointers in leaves the test with weak references, so a command that survives the
    // merge must be held by the history.
    history.Push(std::move(older), false);
    history.Push(std::move(newer), true);
    EXPECT_FALSE(olderWatch.lock());
    EXPECT_FALSE(newerWatch.lock());
    EXPECT_EQ(UndoAll(), Journal{"undo old+new"});
}

TEST_F(HistoryTest, AnyRecordedChangeDropsTheRedoList) {
    for (bool merges : {false, true}) {
        History local;
        RecordingHandler handler;
        local.AddObserver(&handler);
        local.Push(Make("a", true), false);
        local.Push(Make("b", true), false);
        // Now "a" can be undone and "b" redone. The push of "c" then gives one step when it merges
        // with "a" and two when it does not; "b" is dropped in both cases.
        ASSERT_TRUE(local.Undo());
        ASSERT_EQ(local.GetRedoCount(), 1u);
        handler.changes = 0;

        local.Push(Make("c", false, merges), true);
        EXPECT_EQ(local.GetUndoCount(), merges ? 1u : 2u);
        EXPECT_EQ(local.GetRedoCount(), 0u) << "merged: " << merges;
        EXPECT_FALSE(local.Redo());
        // The counts changed, so whoever shows them hears of it.
        EXPECT_EQ(handler.changes, 1);
    }
}

TEST_F(HistoryTest, MergeWithoutRedoEntriesTellsNobody) {
    RecordingHandler handler;
    history.AddObserver(&handler);
    history.Push(Make("a", true), false);
    history.Push(Make("b", false, true), true);
    // The one notice comes from the push of "a"; the merge changed neither count.
    EXPECT_EQ(handler.changes, 1);
    EXPECT_EQ(history.GetUndoCount(), 1u);
}

TEST_F(HistoryTest, UndoAndRedoOnEmptyListsTellNobody) {
    RecordingHandler handler;
    history.AddObserver(&handler);
    EXPECT_FALSE(history.Undo());
    EXPECT_FALSE(history.Redo());
    EXPECT_TRUE(handler.events.empty());
    EXPECT_EQ(handler.changes, 0);
}

TEST_F(HistoryTest, UndoAndRedoAreToldAroundTheCommandWithTheCommandOffItsList) {
    RecordingHandler handler(&history);
    history.AddObserver(&handler);
    history.Push(Make("a"), false);
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(handler.events, (std::vector<int>{HistoryEventHandler::BeforeUndo, HistoryEventHandler::AfterUndo,
                                                HistoryEventHandler::BeforeRedo, HistoryEventHandler::AfterRedo}));
    // The command leaves its list before the first notice and enters the other list after the
    // second. With a single command, an observer therefore sees zero in both lists at all four
    // events.
    const std::vector<std::pair<unsigned, unsigned>> counts = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    EXPECT_EQ(handler.countsSeen, counts);
    EXPECT_EQ(journal, (Journal{"undo a", "redo a"}));
}

TEST_F(HistoryTest, UndoThenRedoRestoresTheSameCommandsInOrder) {
    auto a = Make("a");
    auto b = Make("b");
    history.Push(a, false);
    history.Push(b, false);
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(history.GetRedoCount(), 2u);
    journal.clear();
    ASSERT_TRUE(history.Redo());
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(journal, (Journal{"redo a", "redo b"}));
    // One owner is the test's own pointer and the other is the history, so undo and redo moved the
    // command instead of copying it.
    EXPECT_EQ(a.use_count(), 2);  // the history holds the very same objects again
    EXPECT_EQ(UndoAll(), (Journal{"undo b", "undo a"}));
}

// A command whose undo records a change, as a scene edit that forgot its
// quiet flag would, and tries to undo again.
class ReentrantCommand : public HistoryCommand {
public:
    ReentrantCommand(History& history, Journal& journal) : history_(history), journal_(journal) {}
    void Redo() override { Reenter("redo"); }
    void Undo() override { Reenter("undo"); }

private:
    void Reenter(const std::string& what) {
        journal_.push_back(what);
        // If this push were recorded, the nested undo would run the new command, which would push
        // and undo again without end.
        history_.Push(new ReentrantCommand(history_, journal_), false);
        nestedUndo = history_.Undo();
        nestedRedo = history_.Redo();
    }

public:
    // Both flags start out true, so finding them false proves that the nested calls ran and were
    // turned down.
    bool nestedUndo = true;
    bool nestedRedo = true;

private:
    History& history_;
    Journal& journal_;
};

TEST_F(HistoryTest, ChangesRecordedDuringUndoOrRedoAreIgnored) {
    history.Push(Make("first"), false);
    auto reentrant = std::make_shared<ReentrantCommand>(history, journal);
    history.Push(reentrant, false);
    RecordingHandler handler;
    history.AddObserver(&handler);

    ASSERT_TRUE(history.Undo());
    // The nested push left no trace: "first" is still the one step to undo, and the reentrant
    // command has moved to the redo list.
    EXPECT_EQ(history.GetUndoCount(), 1u);
    EXPECT_EQ(history.GetRedoCount(), 1u);
    EXPECT_FALSE(reentrant->nestedUndo);
    EXPECT_FALSE(reentrant->nestedRedo);

    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(history.GetUndoCount(), 2u);
    EXPECT_EQ(history.GetRedoCount(), 0u);
    // Plain undo and redo do not raise OnHistoryChanged, and the ignored pushes do not raise it
    // either.
    EXPECT_EQ(handler.changes, 0);
    EXPECT_EQ(journal, (Journal{"undo", "redo"}));

    // Once the undo is over, pushes are recorded again.
    history.Push(Make("after"), false);
    EXPECT_EQ(history.GetUndoCount(), 3u);
}

TEST_F(HistoryTest, ClearEmptiesBothListsSilently) {
    RecordingHandler handler;
    history.AddObserver(&handler);
    history.Push(Make("a"), false);
    history.Push(Make("b"), false);
    history.Undo();
    // Assigning a fresh handler resets what was recorded but keeps the address, so the history's
    // registration still points to it.
    handler = RecordingHandler();
    history.Clear();
    EXPECT_EQ(history.GetUndoCount(), 0u);
    EXPECT_EQ(history.GetRedoCount(), 0u);
    EXPECT_TRUE(handler.events.empty());
    EXPECT_EQ(handler.changes, 0);
}

TEST_F(HistoryTest, NullPushesAreIgnoredAndPlainPointersAreOwned) {
    history.Push(std::shared_ptr<HistoryCommand>(), false);
    // The cast selects the overload that takes a plain pointer, so both ways of pushing are tried
    // with null.
    history.Push(static_cast<HistoryCommand*>(nullptr), true);
    EXPECT_EQ(history.GetUndoCount(), 0u);
    history.Push(new TestCommand("raw", &journal), false);
    EXPECT_EQ(UndoAll(), Journal{"undo raw"});
}

TEST_F(HistoryTest, ObserversAreToldOnceEachAndCanLeave) {
    RecordingHandler first;
    RecordingHandler second;
    history.AddObserver(&first);
    // Registering the same observer again has no effect: two pushes give it 2 changes, not 4.
    history.AddObserver(&first);
    history.AddObserver(&second);
    history.Push(Make("a"), false);
    history.RemoveObserver(&second);
    history.Push(Make("b"), false);
    EXPECT_EQ(first.changes, 2);
    EXPECT_EQ(second.changes, 1);
}

TEST(HistoryCommandsMergerTest, BaseMergesNothing) {
    HistoryCommandsMerger merger;
    // The typed null pointers serve to pick one overload per command type.
    EXPECT_FALSE(merger.Merge(static_cast<PositionCommand*>(nullptr)));
    EXPECT_FALSE(merger.Merge(static_cast<AutoCropCommand*>(nullptr)));
    EXPECT_FALSE(merger.Merge(static_cast<AddCommand*>(nullptr)));
    EXPECT_FALSE(merger.Merge(static_cast<OptionCommand<Color>*>(nullptr)));
    EXPECT_FALSE(merger.Merge(static_cast<OptionCommand<int>*>(nullptr)));
    EXPECT_FALSE(merger.Merge(static_cast<OptionCommand<bool>*>(nullptr)));
    EXPECT_FALSE(merger.Merge(static_cast<OptionCommand<double>*>(nullptr)));
    EXPECT_FALSE(merger.Merge(static_cast<OptionCommand<std::string>*>(nullptr)));
    EXPECT_FALSE(merger.Merge(static_cast<OptionCommand<ColorList>*>(nullptr)));

    // Plain leaves both merge hooks at their defaults, so it offers no merger and refuses the one
    // it is given.
    struct Plain : HistoryCommand {
        void Redo() override {}
        void Undo() override {}
    } plain;
    EXPECT_FALSE(plain.GetMerger());
    EXPECT_FALSE(plain.AcceptMerger(std::make_shared<HistoryCommandsMerger>(&plain)));
}

}  // namespace
}  // namespace CairoEditor
