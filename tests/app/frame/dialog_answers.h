#pragma once

// Answers the modal dialogs a test's code shows (message boxes, task
// dialogs), in the order they come up, by pressing the next button of a
// list; records what each one said. It works from a thread timer, which
// the modal loop's wait reaches on the virtual clock.

#include "platform/win/timer.h"
#include "platform/win/types.h"

#include <string>
#include <vector>

namespace frame_testing {

struct AnsweredDialog {
    std::wstring caption;
    std::wstring text;
    int button = 0;
};

class DialogAnswers {
public:
    explicit DialogAnswers(std::vector<int> buttons);
    ~DialogAnswers();
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    const std::vector<AnsweredDialog>& Shown() const { return shown_; }

private:
    static void Tick(HWND, UINT, UINT_PTR, DWORD);
    void AnswerOpenDialog();

    std::vector<int> buttons_;
    std::vector<AnsweredDialog> shown_;
    std::vector<HWND> answered_;
    UINT_PTR timer_ = 0;
};

}  // namespace frame_testing
