/*
 * Keeps a text object with its text before and after a change, so that redo and undo each just set
 * one of the two, and offers a merger for a canvas growth on that same object.
 */
#pragma once

#include "editor/history_command.h"
#include "editor/history_commands_merger.h"

#include <memory>
#include <string>

namespace CairoEditor {

class DrawObject;

// A new text of a text object; texts are UTF-8.
class ChangeTextCommand : public HistoryCommand {
public:
    // Joins the canvas growth the new text caused.
    class Merger : public HistoryCommandsMerger {
    public:
        // Built on a plain pointer, so use the merger only while the older command lives.
        explicit Merger(ChangeTextCommand* older) : HistoryCommandsMerger(older) {}
        std::shared_ptr<HistoryCommand> Merge(AutoCropCommand* newer) override;
    };

    ChangeTextCommand(std::shared_ptr<DrawObject> object, std::string oldText, std::string newText)
        : object_(std::move(object)), oldText_(std::move(oldText)), newText_(std::move(newText)) {}
    // The copy shares the object but has its own texts; Merge puts such a copy into the batch.
    ChangeTextCommand(const ChangeTextCommand&) = default;

    void Redo() override;
    void Undo() override;
    std::shared_ptr<HistoryCommandsMerger> GetMerger() override;

    const std::shared_ptr<DrawObject>& GetObject() const { return object_; }
    const std::string& GetOldText() const { return oldText_; }
    const std::string& GetNewText() const { return newText_; }

private:
    void Apply(const std::string& text);

    std::shared_ptr<DrawObject> object_;
    std::string oldText_;
    std::string newText_;
};

}  // namespace CairoEditor
