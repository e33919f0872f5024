#pragma once

#include "editor/bounding_box.h"
#include "editor/draw_object.h"
#include "editor/point.h"

#include <memory>
#include <string>
#include <vector>

namespace CairoEditor {

class CallbackInterface;
class History;
class Scene;

// Holds the one object the editor works on (the preview, the selected or the
// new object) and turns that object's change reports into history commands.
// Only the object it holds reports to it: it takes the recorder back from an
// object it lets go, so that a late report can never be recorded against the
// wrong object or none.
class GenericEditor : public DrawObject::ChangesRecorder {
public:
    GenericEditor() = default;
    ~GenericEditor() override;
    GenericEditor(const GenericEditor&) = delete;
    GenericEditor& operator=(const GenericEditor&) = delete;

    // Told of selection changes; only the selection holder has one.
    void SetHost(CallbackInterface* host) { host_ = host; }
    // Without a history nothing is recorded.
    void SetHistory(History* history, Scene* scene);

    // Takes the object (empty to let go); with notify set the host hears of
    // a change of object.
    void SetObject(const std::shared_ptr<DrawObject>& object, bool notify);
    const std::shared_ptr<DrawObject>& GetObject() const { return object_; }
    // The object's dirty bounds as last drawn.
    const BoundingBox& GetBounds() const { return bounds_; }
    // Set when another object was taken; the editor clears it after painting.
    bool IsChanged() const { return changed_; }
    void ClearChanged() { changed_ = false; }

    void Draw();
    void DrawMarkers();

    bool RecordTextChange(const std::string& oldText, const std::string& newText) override;
    void BeginPointsChange(const std::vector<Point>& points) override;
    void EndPointsChange(const std::vector<Point>& points, int reason) override;

private:
    void Release(const std::shared_ptr<DrawObject>& object);
    void NotifyHost(const std::string& newType, const std::string& oldType);
    static std::string TypeOf(const std::shared_ptr<DrawObject>& object);

    bool changed_ = false;
    std::shared_ptr<DrawObject> object_;
    BoundingBox bounds_;
    CallbackInterface* host_ = nullptr;
    History* history_ = nullptr;
    Scene* scene_ = nullptr;
    bool pointsPending_ = false;
    std::vector<Point> savedPoints_;
};

}  // namespace CairoEditor
