#pragma once

#include "editor/point.h"

#include <memory>

namespace CairoEditor {

class DrawObject;

// Told of changes to the scene; the scene does not own it.
class SceneObserver {
public:
    virtual ~SceneObserver() = default;
    // Not told for the quiet insertions and removals of undo and redo.
    virtual void OnObjectAdded(const std::shared_ptr<DrawObject>& object) = 0;
    virtual void OnObjectRemoved(const std::shared_ptr<DrawObject>& object) = 0;
    // After every insertion or removal, quiet or not.
    virtual void OnSceneChanged() {}
    virtual void OnObjectsMoved(const Point& offset) { (void)offset; }
};

}  // namespace CairoEditor
