#pragma once

// The question asked before an unsaved picture is closed, and the answer
// the settings may give in its place.

#include "app/dialogs/task_dialog.h"
#include "platform/win/types.h"
#include "services/persistent_data.h"

enum SaveQuestionAnswer : int {
    kAnswerCancel = 2,
    kAnswerSave = 6,
    kAnswerDontSave = 7,
};

// The dialog's result as an answer: anything but Save or Don't save (a
// dialog that could not be shown answers 0) is Cancel. A checked "Don't ask
// again" with Save or Don't save becomes the settings' lasting answer.
int TakeSaveQuestionResult(const KoTaskDialog::Result& result, PersistentData& settings);

// Reads the lasting answer afresh from the settings file (another editor may
// have changed it) into `settings`; asks only when there is none.
int AskToSaveChanges(HWND owner, PersistentData& settings);
