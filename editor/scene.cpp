/*
 * Keeps the draw objects in one list with the topmost at the front: drawing walks it backwards so
 * that upper objects cover lower ones, while HitTest walks it forwards so that the uppermost match
 * wins. Add, Remove, MoveAll and RemoveEmptyObjects change the objects first and then tell the
 * observer, which may be null. Insert and BringToFront tell nobody, so a caller that needs a
 * reaction has to cause it.
 */
#include "editor/scene.h"

#include "editor/callback_interface.h"
#include "editor/scene_text_visitors.h"

#include <algorithm>

namespace CairoEditor {

namespace {

bool IsOneOf(const DrawObject* object, const DrawObject* a, const DrawObject* b) {
    return object == a || object == b;
}

}  // namespace

void Scene::Insert(const std::shared_ptr<DrawObject>& object) {
    // Null never enters the list, which is why the loops below dereference its entries unchecked.
    if (!object) return;
    objects_.push_front(object);
}

void Scene::Add(const std::shared_ptr<DrawObject>& object, bool quiet) {
    if (!object) return;
    Insert(object);
    if (!observer_) return;
    if (!quiet) observer_->OnObjectAdded(object);
    observer_->OnSceneChanged();
}

bool Scene::Remove(const std::shared_ptr<DrawObject>& object, bool quiet) {
    const auto found = Find(object.get());
    if (!object || found == objects_.end()) return false;
    // The caller's pointer may be the one in the list.
    const std::shared_ptr<DrawObject> removed = object;
    objects_.erase(found);
    if (observer_) {
        if (!quiet) observer_->OnObjectRemoved(removed);
        observer_->OnSceneChanged();
    }
    return true;
}

bool Scene::BringToFront(const std::shared_ptr<DrawObject>& object) {
    const auto found = Find(object.get());
    if (!object || found == objects_.end()) return false;
    // Splicing relinks the node within the list: no pointer is copied, and an object already in
    // front stays there.
    objects_.splice(objects_.begin(), objects_, found);
    return true;
}

bool Scene::Contains(const DrawObject* object) const { return object && Find(object) != objects_.end(); }

std::shared_ptr<DrawObject> Scene::HitTest(const Point& point) const {
    for (const auto& object : objects_) {
        // Edges count, and the box is tested whether or not the kind has
        // computed it yet.
        const BoundingBox& box = object->GetBounds();
        if (point.x < box.left || point.x > box.right || point.y < box.top || point.y > box.bottom) continue;
        // A miss inside the box goes on to the objects beneath, so a gap in an upper shape lets a
        // lower one be found.
        if (object->HitTest(point)) return object;
    }
    return {};
}

void Scene::MoveAll(const Point& offset) {
    for (const auto& object : objects_) object->Move(offset);
    if (observer_) observer_->OnObjectsMoved(offset);
}

void Scene::CollectTexts(std::vector<std::string>& texts) const {
    texts.clear();
    for (const auto& object : objects_) {
        std::string text;
        GetTextVisitor visitor(&text);
        // A text object with an empty string still adds an entry; kinds that don't accept the
        // visitor add none.
        if (object->Accept(visitor)) texts.push_back(text);
    }
}

void Scene::DrawAll(const DrawObject* exceptA, const DrawObject* exceptB) {
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
        DrawObject& object = **it;
        if (IsOneOf(&object, exceptA, exceptB)) continue;
        object.Draw();
        // An object left out keeps its changed flag, since it has not been drawn.
        object.ClearChanged();
    }
}

void Scene::DrawBelow(const DrawObject* stop, const DrawObject* exceptA, const DrawObject* exceptB) {
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
        DrawObject& object = **it;
        // A null stop, or one from outside the scene, matches nothing, so the walk goes on to the
        // topmost object.
        if (&object == stop) return;
        if (!IsOneOf(&object, exceptA, exceptB)) object.Draw();
    }
}

void Scene::DrawAllExcept(const DrawObject* except) {
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
        if (it->get() != except) (*it)->Draw();
    }
}

bool Scene::RemoveEmptyObjects() {
    const auto removed = objects_.remove_if([](const std::shared_ptr<DrawObject>& o) { return !o->HasContent(); });
    if (removed == 0) return false;
    if (observer_) observer_->OnSceneChanged();
    return true;
}

bool Scene::RefreshBackgrounds() {
    bool refreshed = false;
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
        // Goes bottom up without stopping at the first success, so every object is asked, and
        // after those beneath it.
        if ((*it)->RefreshBackground()) refreshed = true;
    }
    return refreshed;
}

void Scene::NotifyDpiChanged() {
    for (const auto& object : objects_) object->OnDpiChanged();
}

bool Scene::SetCursorIfOver(const Point& point, Painter::CursorProvider* provider) const {
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
        // Any hit gives the same cursor, so the direction of the walk doesn't matter here. Without
        // a provider the answer is still given.
        if (!(*it)->HitTest(point)) continue;
        if (provider) provider->GetCursor(CursorKind::MoveOver);
        return true;
    }
    return false;
}

Scene::ObjectList::iterator Scene::Find(const DrawObject* object) {
    return std::find_if(objects_.begin(), objects_.end(), [object](const auto& o) { return o.get() == object; });
}

Scene::ObjectList::const_iterator Scene::Find(const DrawObject* object) const {
    return std::find_if(objects_.begin(), objects_.end(), [object](const auto& o) { return o.get() == object; });
}

}  // namespace CairoEditor
