#pragma once

#include "editor/draw_object.h"
#include "editor/painter.h"
#include "editor/scene_observer.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace CairoEditor {

// The draw objects of one picture in stacking order: the front of the list
// is the topmost, most recently added object. Objects are compared by
// pointer identity.
class Scene {
public:
    using ObjectList = std::list<std::shared_ptr<DrawObject>>;

    // Puts the object on top without telling anyone; a null object is ignored.
    void Insert(const std::shared_ptr<DrawObject>& object);
    // Insert, then tells the observer of the new object (unless quiet) and
    // that the scene changed (always). Undo and redo pass quiet, so that the
    // editor records no new command for them.
    void Add(const std::shared_ptr<DrawObject>& object, bool quiet);
    // False, and nobody is told, when the object is not in the scene.
    bool Remove(const std::shared_ptr<DrawObject>& object, bool quiet);
    bool BringToFront(const std::shared_ptr<DrawObject>& object);
    bool Contains(const DrawObject* object) const;

    // The topmost object under the canvas point, or none.
    std::shared_ptr<DrawObject> HitTest(const Point& point) const;
    void MoveAll(const Point& offset);
    // Texts of the text objects, topmost first.
    void CollectTexts(std::vector<std::string>& texts) const;

    // Back to front; the exceptions may be null. DrawAll clears the changed
    // flag of every object it draws.
    void DrawAll(const DrawObject* exceptA = nullptr, const DrawObject* exceptB = nullptr);
    // The objects beneath the stop object (which is not drawn).
    void DrawBelow(const DrawObject* stop, const DrawObject* exceptA, const DrawObject* exceptB);
    void DrawAllExcept(const DrawObject* except);

    // Drops every object without content; the observer hears only that the
    // scene changed. Answers whether any was dropped.
    bool RemoveEmptyObjects();
    // True when any object re-rendered what lies under it.
    bool RefreshBackgrounds();
    void NotifyDpiChanged();
    // Asks for the move cursor when an object lies under the point.
    bool SetCursorIfOver(const Point& point, Painter::CursorProvider* provider) const;

    void SetObserver(SceneObserver* observer) { observer_ = observer; }
    // Empties the list without telling anyone (a new picture, the editor's end).
    void Clear() { objects_.clear(); }

    const ObjectList& GetObjects() const { return objects_; }
    unsigned GetCount() const { return static_cast<unsigned>(objects_.size()); }
    bool IsEmpty() const { return objects_.empty(); }

private:
    ObjectList::iterator Find(const DrawObject* object);
    ObjectList::const_iterator Find(const DrawObject* object) const;

    ObjectList objects_;
    SceneObserver* observer_ = nullptr;
};

}  // namespace CairoEditor
