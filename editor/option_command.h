#pragma once

#include "editor/auto_crop_command.h"
#include "editor/batch_command.h"
#include "editor/color.h"
#include "editor/draw_object.h"
#include "editor/history_command.h"
#include "editor/history_commands_merger.h"
#include "editor/option_command_observer.h"

#include <memory>
#include <string>
#include <type_traits>

namespace CairoEditor {

// One style change of one object under an option key, for bool, int,
// double, string and colour-list values. The value is already set when the
// command is pushed. Colours have a command of their own (below).
template <typename Value>
class OptionCommand : public HistoryCommand {
public:
    // Joins the canvas growth the style change caused.
    class AutoCropMerger : public HistoryCommandsMerger {
    public:
        explicit AutoCropMerger(OptionCommand* older) : HistoryCommandsMerger(older) {}
        std::shared_ptr<HistoryCommand> Merge(AutoCropCommand* newer) override {
            auto* older = static_cast<OptionCommand*>(GetOlderCommand());
            if (!newer || !older->object_ || newer->GetObject() != older->object_) return {};
            return std::make_shared<BatchCommand>(std::make_shared<OptionCommand>(*older),
                                                  std::make_shared<AutoCropCommand>(*newer));
        }
    };

    OptionCommand(std::shared_ptr<DrawObject> object, std::string key, Value oldValue, Value newValue,
                  OptionCommandObserver* observer)
        : object_(std::move(object)),
          key_(std::move(key)),
          oldValue_(std::move(oldValue)),
          newValue_(std::move(newValue)),
          observer_(observer) {}
    OptionCommand(const OptionCommand&) = default;

    void Redo() override { Apply(newValue_); }
    void Undo() override { Apply(oldValue_); }

    std::shared_ptr<HistoryCommandsMerger> GetMerger() override {
        // Real values (font sizes) never merge.
        if constexpr (std::is_same_v<Value, double>) return {};
        else return std::make_shared<AutoCropMerger>(this);
    }

    std::shared_ptr<HistoryCommand> AcceptMerger(const std::shared_ptr<HistoryCommandsMerger>& merger) override {
        if constexpr (std::is_same_v<Value, double>) return {};
        else return merger ? merger->Merge(this) : nullptr;
    }

    const std::shared_ptr<DrawObject>& GetObject() const { return object_; }
    const std::string& GetKey() const { return key_; }
    const Value& GetOldValue() const { return oldValue_; }
    const Value& GetNewValue() const { return newValue_; }
    OptionCommandObserver* GetObserver() const { return observer_; }

private:
    // An object that no longer knows the key changes nothing, but the
    // observer is told all the same.
    void Apply(const Value& value) {
        if (!object_) return;
        (void)object_->SetOption(key_, value);
        if (observer_) observer_->OnOptionChanged(object_, key_);
    }

    std::shared_ptr<DrawObject> object_;
    std::string key_;
    Value oldValue_;
    Value newValue_;
    OptionCommandObserver* observer_;
};

}  // namespace CairoEditor

#include "editor/color_option_command.h"
