// The line and the usage events of each way out of the editor, and the
// save question's answers.

#include "app/frame/exit_log.h"
#include "app/frame/save_question.h"

#include "app_data_scope.h"

#include "services/log.h"
#include "services/persistent_data.h"
#include "services/telemetry_store.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Sends the log to a string buffer for each test and measures usage events as differences, so that
// a test sees only what its own action wrote and counted.
class ExitLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        log_ = std::make_shared<std::ostringstream>();
        saved_ = log_;
        // The swap leaves the former stream in saved_, and TearDown swaps it back. log_ keeps its
        // own reference to the buffer, so the tests can read it meanwhile.
        SwapLogStream(saved_);
    }
    void TearDown() override { SwapLogStream(saved_); }

    // The events counted while `action` ran.
    static std::map<std::string, int> CountedBy(const std::function<void()>& action) {
        std::map<std::string, int> counts = frame_testing::AppDataScope::Counted();
        // Starts from the negated old counts and adds the new ones: 3 before and 4 after give -3 +
        // 4 = 1. An id first seen afterwards starts at 0, and unchanged ids end at 0 and are
        // dropped, so the map can be compared with exactly the expected events.
        for (auto& [id, value] : counts) value = -value;
        action();
        for (const auto& [id, value] : frame_testing::AppDataScope::Counted()) counts[id] += value;
        std::erase_if(counts, [](const auto& entry) { return entry.second == 0; });
        return counts;
    }

    testing_support::TempHome home_;
    // Declared after home_, so it is built once the temporary home exists and destroyed before the
    // home goes.
    frame_testing::AppDataScope appData_;
    std::shared_ptr<std::ostringstream> log_;
    std::shared_ptr<std::ostream> saved_;
};

TEST_F(ExitLogTest, EachWayOutLogsItsLineAndCountsItsEvents) {
    struct Case {
        int kind;
        bool edited;
        const char* line;
        std::map<std::string, int> events;
    };
    // Save and Share count two events: one that depends on whether the picture was edited, and one
    // that does not, 26506 or 26507. Close counts a single event. The unknown kind 7 is treated as
    // Close.
    const Case cases[] = {
        {kExitBySave, false, "Exiting by Save command (screenshot was not edited)", {{"26513", 1}, {"26506", 1}}},
        {kExitByShare, false, "Exiting by Share command (screenshot was not edited)", {{"26514", 1}, {"26507", 1}}},
        {kExitByClose, false, "Exiting by Close command (screenshot was not edited)", {{"26512", 1}}},
        {kExitBySave, true, "Exiting by Save command (screenshot was edited)", {{"26510", 1}, {"26506", 1}}},
        {kExitByShare, true, "Exiting by Share command (screenshot was edited)", {{"26511", 1}, {"26507", 1}}},
        {7, true, "Exiting by Close command (screenshot was edited)", {{"26501", 1}}},
    };
    for (const Case& c : cases) {
        // Empties the buffer, so a line logged by an earlier case cannot satisfy this one.
        log_->str("");
        EXPECT_EQ(CountedBy([&] { LogEditorExit(c.kind, c.edited); }), c.events) << c.line;
        EXPECT_NE(log_->str().find(std::string(c.line) + kLogLineEnd), std::string::npos) << log_->str();
    }
}

TEST(SaveQuestionTest, OnlySaveAndDontSaveAreAnswersAndTheCheckBoxMakesThemLast) {
    struct Case {
        int button;
        bool checked;
        int answer;
        int lasting;  // the settings' answer afterwards, from UnsavedAsk
    };
    // The check box matters only together with Save or Don't Save. Cancel with the box checked
    // leaves the setting at UnsavedAsk, so the question comes up again next time.
    const Case cases[] = {
        {kAnswerSave, false, kAnswerSave, UnsavedAsk},
        {kAnswerDontSave, false, kAnswerDontSave, UnsavedAsk},
        {kAnswerSave, true, kAnswerSave, UnsavedSave},
        {kAnswerDontSave, true, kAnswerDontSave, UnsavedDiscard},
        {kAnswerCancel, true, kAnswerCancel, UnsavedAsk},
        // A dialog that could not be shown, and anything unexpected, is Cancel.
        {0, true, kAnswerCancel, UnsavedAsk},
        {1, false, kAnswerCancel, UnsavedAsk},
    };
    for (const Case& c : cases) {
        PersistentData settings;
        // Set explicitly, so that lasting shows whether the call changed the setting.
        settings.UnsavedAction = UnsavedAsk;
        KoTaskDialog::Result result;
        result.button = c.button;
        result.verificationChecked = c.checked;
        EXPECT_EQ(TakeSaveQuestionResult(result, settings), c.answer) << c.button;
        EXPECT_EQ(settings.UnsavedAction, c.lasting) << c.button;
    }
}

TEST(SaveQuestionTest, ALastingAnswerInTheSettingsFileIsTakenWithoutAsking) {
    testing_support::TempHome home;
    frame_testing::AppDataScope appData;
    // The lasting answer is put only in the file, through a separate record. The call must
    // therefore read the file to answer, and it also brings the caller's own record up to date.
    for (const int lasting : {UnsavedSave, UnsavedDiscard}) {
        PersistentData stored;
        stored.UnsavedAction = lasting;
        ASSERT_TRUE(stored.Save());
        PersistentData settings;  // this editor's record still says "ask"
        EXPECT_EQ(AskToSaveChanges(nullptr, settings), lasting == UnsavedSave ? kAnswerSave : kAnswerDontSave);
        EXPECT_EQ(settings.UnsavedAction, lasting);
    }
}

}  // namespace
