#pragma once

#include <memory>
#include <string>

namespace CairoEditor {

class DrawObject;

// Told after every undo and redo of an option change; never owned.
class OptionCommandObserver {
public:
    virtual ~OptionCommandObserver() = default;
    virtual void OnOptionChanged(const std::shared_ptr<DrawObject>& object, const std::string& key) = 0;
};

}  // namespace CairoEditor
