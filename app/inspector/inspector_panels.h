#pragma once
// The inspector's window, drawn into the current Dear ImGui frame: the scene tree (objects,
// active, tag, layer), the selected object's components with every reflected field editable
// (each edit read through the field as content loading reads it), the data assets, the event
// assets with their live listeners, and the frame and physics timings.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace sk {
class Object;
class World;
}  // namespace sk

namespace skyknock::inspector {

class FrameTimings;
struct LiveField;

class InspectorPanels {
public:
    explicit InspectorPanels(sk::World& world);

    void Draw(const FrameTimings& timings);

    // Shows the object on the object tab, its path opened in the scene tree.
    void Select(sk::GameObject* object);
    sk::GameObject* selected() const { return selected_.get(); }

    // Where a field's editor of the selected object was drawn in the last frame, in window
    // points, by "ComponentType.field" (the first component of that type): what a designer's
    // click lands on, and what a test aims its synthetic input at.
    struct ItemRect {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
    };
    std::optional<ItemRect> fieldRect(const std::string& key) const;
    // The last refused edit, "field: reason"; empty once an edit went through.
    const std::string& editError() const { return editError_; }

private:
    void drawSceneTab();
    void drawNode(sk::GameObject* object);
    void drawObjectTab();
    void drawAssetsTab();
    void drawEventsTab();
    void drawTimingsTab(const FrameTimings& timings);
    void drawFields(sk::Object& target, const std::string& keyPrefix);
    void drawField(const LiveField& field, const std::string& key);
    // Changes run after the window is drawn, never while the world's lists are being walked.
    void later(std::function<void()> change) { changes_.push_back(std::move(change)); }

    sk::World& world_;
    sk::Ref<sk::GameObject> selected_;
    bool showObjectTab_ = false;
    bool scrollToSelected_ = false;  // in the scene tree, once
    std::set<const sk::GameObject*> reveal_;  // ancestors to open in the tree once
    std::vector<std::function<void()>> changes_;
    std::map<std::string, ItemRect> fieldRects_;
    std::string editError_;
    std::string assetFilter_, eventFilter_;
};

}  // namespace skyknock::inspector
