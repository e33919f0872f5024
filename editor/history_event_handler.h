#pragma once

namespace CairoEditor {

// Observer of a History; both operations do nothing unless overridden.
class HistoryEventHandler {
public:
    // Kinds passed to OnHistoryEvent.
    static constexpr int BeforeRedo = 0;
    static constexpr int AfterRedo = 1;
    static constexpr int BeforeUndo = 2;
    static constexpr int AfterUndo = 3;

    virtual ~HistoryEventHandler() = default;

    // Around each undo and redo. The command is already off its list when
    // the "before" kinds are told.
    virtual void OnHistoryEvent(int kind) { (void)kind; }
    // After a push recorded a change.
    virtual void OnHistoryChanged() {}
};

}  // namespace CairoEditor
