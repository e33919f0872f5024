#pragma once

#include "editor/color.h"
#include "editor/history_command.h"
#include "editor/option_command_observer.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace CairoEditor {

class DrawObject;
template <typename Value>
class OptionCommand;

// Colour changes of one object, several keys at once, so that a run of
// changes to different colour keys undoes as one step.
template <>
class OptionCommand<Color> : public HistoryCommand {
public:
    // Old and new colour per key, in key order.
    using Changes = std::map<std::string, std::pair<Color, Color>>;

    OptionCommand(std::shared_ptr<DrawObject> object, const std::string& key, const Color& oldValue,
                  const Color& newValue, OptionCommandObserver* observer);
    OptionCommand(const OptionCommand&) = default;

    void Redo() override;
    void Undo() override;
    std::shared_ptr<HistoryCommandsMerger> GetMerger() override;
    std::shared_ptr<HistoryCommand> AcceptMerger(const std::shared_ptr<HistoryCommandsMerger>& merger) override;

    const std::shared_ptr<DrawObject>& GetObject() const { return object_; }
    const Changes& GetChanges() const { return changes_; }
    OptionCommandObserver* GetObserver() const { return observer_; }
    // Adds the entries of another command; keys already held keep theirs.
    void AddChanges(const Changes& changes) { changes_.insert(changes.begin(), changes.end()); }

private:
    void Apply(bool useNewValues);

    std::shared_ptr<DrawObject> object_;
    Changes changes_;
    OptionCommandObserver* observer_;
};

}  // namespace CairoEditor
