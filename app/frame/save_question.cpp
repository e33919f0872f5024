/*
 * Decides what happens to unsaved changes, from the stored setting if it holds a lasting answer
 * and from a dialog otherwise. The dialog's result passes through TakeSaveQuestionResult, which
 * can turn it into the new lasting answer.
 */
#include "app/frame/save_question.h"

#include "res/resource_ids.h"
#include "services/localization.h"

namespace {

constexpr int kQuestionTextId = 4395;
constexpr int kDontAskAgainTextId = 4396;
constexpr int kSaveTextId = 4397;
constexpr int kDontSaveTextId = 4398;
constexpr int kCancelTextId = 4399;
constexpr int kButtonExtraWidth = 25;

std::shared_ptr<KoTaskDialog::Dialog> MakeSaveQuestion() {
    // Laid out right to left within the group: Save, Don't save, Cancel on screen.
    auto dialog = KoTaskDialog::Make({{kAnswerCancel, kCancelTextId, false, false, kButtonExtraWidth},
                                      {kAnswerDontSave, kDontSaveTextId, false, false, kButtonExtraWidth},
                                      {kAnswerSave, kSaveTextId, true, false, kButtonExtraWidth}},
                                     L"", GetLocalizedString(kQuestionTextId), true);
    KoTaskDialog::SetIcon(IDB_TASK_DIALOG_SAVE, dialog);
    KoTaskDialog::SetVerification(GetLocalizedString(kDontAskAgainTextId), false, dialog);
    return dialog;
}

}  // namespace

int TakeSaveQuestionResult(const KoTaskDialog::Result& result, PersistentData& settings) {
    // Leaving here first means that a ticked box is ignored on Cancel; otherwise a cancelled close
    // would be remembered as a choice to discard.
    if (result.button != kAnswerSave && result.button != kAnswerDontSave) return kAnswerCancel;
    // Changes the caller's object in memory; nothing is written to the file here.
    if (result.verificationChecked) settings.UnsavedAction = result.button == kAnswerSave ? UnsavedSave : UnsavedDiscard;
    return result.button;
}

int AskToSaveChanges(HWND owner, PersistentData& settings) {
    PersistentData fresh;
    fresh.Load();
    // Copies this one value only, so other settings the caller has changed in memory are kept.
    settings.UnsavedAction = fresh.UnsavedAction;
    if (settings.UnsavedAction == UnsavedSave) return kAnswerSave;
    if (settings.UnsavedAction == UnsavedDiscard) return kAnswerDontSave;
    return TakeSaveQuestionResult(KoTaskDialog::Show(owner, MakeSaveQuestion()), settings);
}
