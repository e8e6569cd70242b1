/*
 * Draws the inspector window and its tabs afresh each frame from the live world, keeping between
 * frames little more than the selection, the filters and the last edit error. Widgets do not touch
 * the world while it is being walked: they hand a closure to later(), and Draw runs the queued
 * closures once the window has ended. Selecting an object leaves one-shot requests (show its tab,
 * open its ancestors, scroll to its row) that later drawing uses up. Components and data assets
 * share drawFields and drawField, whose edits go through EditField or EditFieldFromText.
 */
#include "app/inspector/inspector_panels.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <string_view>

#include "app/inspector/field_edit.h"
#include "app/inspector/frame_timings.h"
#include "engine/core/asset.h"
#include "engine/core/asset_store.h"
#include "engine/core/json.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "game/host/inspection.h"

namespace skyknock::inspector {

namespace {

const ImVec4 kDimmed{0.55f, 0.55f, 0.55f, 1};
const ImVec4 kError{1, 0.45f, 0.4f, 1};

// Walks from the object up to its root, putting each parent's name in front: a Hand under Pelvis
// under Player gives "Player/Pelvis/Hand", the same form an {"object": path} reference takes.
std::string pathOf(const sk::GameObject* o) {
    std::string path = o->name();
    for (const sk::Transform* t = o->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
}

// The scene list starts from these alone; children are reached through drawNode.
bool isLiveRoot(const sk::GameObject& o) {
    return !o.isPrototype() && !o.destroyRequested() && !o.transform()->parent();
}

// Finds the filter anywhere in the name, ignoring case: "gun" matches "ShotGun". The casts matter
// because std::tolower is undefined for negative char values, which bytes outside ASCII can be.
bool matches(std::string_view name, const std::string& filter) {
    if (filter.empty()) return true;
    return std::search(name.begin(), name.end(), filter.begin(), filter.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           }) != name.end();
}

}  // namespace

InspectorPanels::InspectorPanels(sk::World& world) : world_(world) {}

// Null clears the selection and asks for no tab or scroll. The ancestors go into reveal_ because a
// row under a closed node is never drawn, so it could not be scrolled to.
void InspectorPanels::Select(sk::GameObject* object) {
    selected_ = object;
    showObjectTab_ = object != nullptr;
    scrollToSelected_ = object != nullptr;
    reveal_.clear();
    if (object)
        for (const sk::Transform* t = object->transform()->parent(); t; t = t->parent()) reveal_.insert(t->gameObject());
}

// Keys are the type name, a dot and the field name. The answer holds for the last Draw only: a
// field on a hidden tab, or under a closed header or node, has no rectangle.
std::optional<InspectorPanels::ItemRect> InspectorPanels::fieldRect(const std::string& key) const {
    auto it = fieldRects_.find(key);
    if (it == fieldRects_.end()) return std::nullopt;
    return it->second;
}

void InspectorPanels::Draw(const FrameTimings& timings) {
    fieldRects_.clear();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_FirstUseEver);
    // Only the starting size, which the user can change after: a 540 by 960 display gives 440 by
    // about 595.
    ImGui::SetNextWindowSize(ImVec2(std::min(display.x, 440.0f), display.y * 0.62f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.92f);
    if (ImGui::Begin("Inspector (F1)")) {
        if (ImGui::BeginTabBar("tabs")) {
            if (ImGui::BeginTabItem("Scene")) {
                drawSceneTab();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Object", nullptr, showObjectTab_ ? ImGuiTabItemFlags_SetSelected : 0)) {
                drawObjectTab();
                ImGui::EndTabItem();
            }
            // The request lasts for one drawing of the tab bar; left set, it would pull the user
            // back to the Object tab every frame.
            showObjectTab_ = false;
            if (ImGui::BeginTabItem("Assets")) {
                drawAssetsTab();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Events")) {
                drawEventsTab();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Timings")) {
                drawTimingsTab(timings);
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    // Dear ImGui wants End even when Begin returned false, unlike the tab bar and tab items, which
    // are ended only when they opened.
    ImGui::End();
    std::vector<std::function<void()>> changes;
    // The queue is emptied before anything runs, so a change that queues another does not grow the
    // vector being looped over; the new one waits for the next Draw.
    changes.swap(changes_);
    for (auto& change : changes) change();
}

void InspectorPanels::drawSceneTab() {
    ImGui::TextDisabled("%zu objects; click one, or a fighter or gun in the arena", world_.objectCount());
    constexpr ImGuiTableFlags kTable =
        ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_Resizable;
    // Leaving here keeps reveal_, so the request still holds when the table is next drawn.
    if (!ImGui::BeginTable("tree", 4, kTable)) return;
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("object", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("active", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableSetupColumn("tag", ImGuiTableColumnFlags_WidthFixed, 80);
    ImGui::TableSetupColumn("layer", ImGuiTableColumnFlags_WidthFixed, 80);
    ImGui::TableHeadersRow();
    // The roots, scene by scene in the order they were made.
    std::vector<const sk::Scene*> scenes;
    // Only scenes with at least one live root get a heading. A null scene pointer is a group of
    // its own, shown as "(none)".
    for (const auto& o : world_.objects())
        if (isLiveRoot(*o) && std::find(scenes.begin(), scenes.end(), o->scene()) == scenes.end())
            scenes.push_back(o->scene());
    for (const sk::Scene* scene : scenes) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // All headings share the id "scene"; the pointer tells them apart even when two scenes
        // have the same name.
        ImGui::PushID(scene);
        const bool open = ImGui::TreeNodeEx("scene", ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_SpanFullWidth,
                                            "scene %s", scene && !scene->name.empty() ? scene->name.c_str() : "(none)");
        ImGui::PopID();
        if (!open) continue;
        for (const auto& o : world_.objects())
            if (isLiveRoot(*o) && o->scene() == scene) drawNode(o.get());
        ImGui::TreePop();
    }
    ImGui::EndTable();
    // Nodes are forced open in one drawing only, so the user can close them again afterwards.
    reveal_.clear();
}

// Draws one row and then, if the node is open, its children by recursion. Each TreePop must match
// a push made by TreeNodeEx, or the rows that follow get the wrong indent and ids.
void InspectorPanels::drawNode(sk::GameObject* object) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    const auto& children = object->transform()->children();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanFullWidth;
    // A leaf pushes nothing even though TreeNodeEx reports it open, which is why the pop at the
    // end also tests for children.
    if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (object == selected_.get()) flags |= ImGuiTreeNodeFlags_Selected;
    if (reveal_.count(object)) ImGui::SetNextItemOpen(true);
    // Dimming follows the whole parent chain while the checkbox shows the object's own flag, so a
    // ticked box on a dimmed row means that a parent is inactive.
    const bool dimmed = !object->activeInHierarchy();
    if (dimmed) ImGui::PushStyleColor(ImGuiCol_Text, kDimmed);
    // The id comes from the instance, not the name, so siblings with equal names stay separate and
    // a renamed object keeps its open state.
    const bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(object->instanceId()), flags, "%s", object->name().c_str());
    if (dimmed) ImGui::PopStyleColor();
    // The scroll request waits until the selected row is really drawn, which may be many frames
    // later if another tab is showing.
    if (object == selected_.get() && scrollToSelected_) {
        ImGui::SetScrollHereY();
        scrollToSelected_ = false;
    }
    // A click on the arrow only opens or closes the node; it does not select.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) {
        sk::Ref<sk::GameObject> picked = object;
        later([this, picked] { Select(picked.get()); });
    }
    // Every row's checkbox has the same "##active" label, so the row's id is pushed to keep them
    // apart.
    ImGui::PushID(reinterpret_cast<void*>(object->instanceId()));
    ImGui::TableNextColumn();
    bool active = object->activeSelf();
    if (ImGui::Checkbox("##active", &active)) {
        sk::Ref<sk::GameObject> target = object;
        later([target, active] {
            if (target) target->SetActive(active);
        });
    }
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(object->tag().c_str());
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(world_.layers().name(object->layer()).c_str());
    ImGui::PopID();
    if (open && !children.empty()) {
        for (sk::Transform* child : children) drawNode(child->gameObject());
        ImGui::TreePop();
    }
}

// Reads the selection anew each frame and falls back to a hint when it is empty. Moving up or down
// the hierarchy is queued like any edit, so the object being drawn stays the same to the end of
// the tab.
void InspectorPanels::drawObjectTab() {
    sk::GameObject* object = selected_.get();
    if (!object) {
        ImGui::TextWrapped("Nothing selected: click a fighter or a gun in the arena, or an object on the Scene tab.");
        return;
    }
    ImGui::TextUnformatted(pathOf(object).c_str());
    // Up and down the hierarchy without going back to the tree: a fighter is picked by its
    // root, and its parts (the gun hand's trigger finger) lie below it.
    if (sk::Transform* parent = object->transform()->parent()) {
        sk::Ref<sk::GameObject> up = parent->gameObject();
        if (ImGui::SmallButton("up")) later([this, up] { Select(up.get()); });
        ImGui::SameLine();
        ImGui::TextDisabled("%s", parent->gameObject()->name().c_str());
    }
    if (!object->transform()->children().empty()) {
        ImGui::SetNextItemWidth(-FLT_MIN);
        // The combo serves as a menu: its preview text is fixed, and choosing a child selects it.
        if (ImGui::BeginCombo("##children", "children...")) {
            for (sk::Transform* child : object->transform()->children()) {
                ImGui::PushID(child);
                if (ImGui::Selectable(child->gameObject()->name().c_str())) {
                    sk::Ref<sk::GameObject> down = child->gameObject();
                    later([this, down] { Select(down.get()); });
                }
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
    }
    // The queued edits hold this reference and test it when they run, not when the widget was
    // used.
    sk::Ref<sk::GameObject> target = object;
    bool active = object->activeSelf();
    if (ImGui::Checkbox("active", &active))
        later([target, active] {
            if (target) target->SetActive(active);
        });
    ImGui::SameLine();
    ImGui::SetNextItemWidth(110);
    // A copy of the live tag, made each frame. What is typed reaches the object only on Enter;
    // leaving the box without it drops the text.
    std::string tag = object->tag();
    if (ImGui::InputText("tag", &tag, ImGuiInputTextFlags_EnterReturnsTrue))
        later([target, tag] {
            if (target) target->setTag(tag);
        });
    ImGui::SameLine();
    ImGui::SetNextItemWidth(110);
    const std::string layerName = world_.layers().name(object->layer());
    if (ImGui::BeginCombo("layer", layerName.c_str())) {
        // Slots without a name are not offered, so an object can be moved only to a named layer.
        for (int layer = 0; layer < 32; ++layer) {
            const std::string& name = world_.layers().name(layer);
            if (name.empty()) continue;
            if (ImGui::Selectable(name.c_str(), layer == object->layer()))
                later([target, layer] {
                    if (target) target->setLayer(layer);
                });
        }
        ImGui::EndCombo();
    }
    // The message is shared with the Assets tab and stays until an edit succeeds or another
    // failure replaces it.
    if (!editError_.empty()) ImGui::TextColored(kError, "%s", editError_.c_str());
    for (const auto& component : object->components()) {
        if (component->destroyRequested()) continue;
        // An object may carry two components of one type, whose headers would otherwise share an
        // id.
        ImGui::PushID(component.get());
        if (ImGui::CollapsingHeader(component->type().name.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
            drawFields(*component, component->type().name + ".");
        ImGui::PopID();
    }
}

// Lists the fields of a component or an asset as name and value rows. The prefix becomes part of
// the key under which drawField records each value's rectangle.
void InspectorPanels::drawFields(sk::Object& target, const std::string& keyPrefix) {
    if (!ImGui::BeginTable("fields", 2, ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_Resizable)) return;
    ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthFixed, 140);
    ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
    target.type().forEachField([&](const sk::FieldInfo& field, const sk::TypeInfo& owner) {
        drawField(LiveField{&target, &owner, &field}, keyPrefix + field.name);
    });
    ImGui::EndTable();
}

// Shows one field and queues its edit. The value is read from the target every frame, so after an
// edit the row shows what the field really holds, including whatever its setter made of the input.
void InspectorPanels::drawField(const LiveField& field, const std::string& key) {
    const sk::Json value = FieldValue(field);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(field.field->name.c_str());
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", field.field->typeName.c_str());
    ImGui::TableNextColumn();
    // The value widgets all carry the label "##value"; the field's own address makes each id
    // distinct.
    ImGui::PushID(field.field);
    ImGui::SetNextItemWidth(-FLT_MIN);
    // The change is written as content writes it and read back through the field, setter and all.
    sk::Ref<sk::Object> target = field.target;
    const sk::TypeInfo* owner = field.owner;
    const sk::FieldInfo* info = field.field;
    // Wraps an edit for the queue. The LiveField is rebuilt from the held reference when the edit
    // runs, and a target that is gone by then is skipped. Success clears the shown error; failure
    // puts the field's name before the reason.
    const auto apply = [this, target, owner, info](std::function<bool(const LiveField&, std::string&)> edit) {
        later([this, target, owner, info, edit = std::move(edit)] {
            if (!target) return;
            std::string error;
            if (edit(LiveField{target.get(), owner, info}, error)) editError_.clear();
            else editError_ = info->name + ": " + error;
        });
    };
    // Booleans get a checkbox and every other kind a line of text, lists and references included:
    // a list reads as "[0.6, 1]". A string shows with its quotes but may be typed without them, as
    // EditFieldFromText takes a bare word.
    if (value.is_boolean()) {
        bool on = value.get<bool>();
        if (ImGui::Checkbox("##value", &on))
            apply([this, on](const LiveField& f, std::string& error) { return EditField(world_, f, sk::Json(on), error); });
    } else {
        std::string text = ValueText(value);
        if (ImGui::InputText("##value", &text, ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll))
            apply([this, text](const LiveField& f, std::string& error) { return EditFieldFromText(world_, f, text, error); });
    }
    // Measures the widget drawn last, so it must stay directly after the checkbox or text box.
    // emplace keeps the first entry: with two components of one type, the key leads to the upper
    // one.
    fieldRects_.emplace(key, ItemRect{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y, ImGui::GetItemRectMax().x,
                                      ImGui::GetItemRectMax().y});
    ImGui::PopID();
}

void InspectorPanels::drawAssetsTab() {
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::InputTextWithHint("##filter", "filter by name or type", &assetFilter_);
    if (!editError_.empty()) ImGui::TextColored(kError, "%s", editError_.c_str());
    // EndChild is due even when BeginChild returns false, hence the call before the early return.
    if (!ImGui::BeginChild("assets")) {
        ImGui::EndChild();
        return;
    }
    for (const auto& asset : world_.assets().all()) {
        const std::string& type = asset->type().name;
        // Either match is enough, so typing a type's name lists all its assets that have fields.
        if (!matches(asset->name(), assetFilter_) && !matches(type, assetFilter_)) continue;
        size_t fields = 0;
        // Counted only to leave out assets with nothing to show or edit.
        asset->type().forEachField([&](const sk::FieldInfo&, const sk::TypeInfo&) { ++fields; });
        if (fields == 0) continue;
        ImGui::PushID(asset.get());
        // Fields are read only for an open node, which keeps a long closed list cheap.
        if (ImGui::TreeNode("asset", "%s  (%s)", asset->name().c_str(), type.c_str())) {
            drawFields(*asset, type + ".");
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
    ImGui::EndChild();
}

void InspectorPanels::drawEventsTab() {
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::InputTextWithHint("##filter", "filter by name", &eventFilter_);
    ImGui::TextDisabled("listeners registered now (enabled and active), newest answers first");
    if (!ImGui::BeginChild("events")) {
        ImGui::EndChild();
        return;
    }
    // The list is gathered again each frame, so listeners that come and go show up at once.
    for (const host::LiveEvent& event : host::LiveEvents(world_)) {
        if (!matches(event.name, eventFilter_)) continue;
        const size_t live = event.listeners.size();
        // Dimmed when neither an object nor code would answer the event.
        const bool idle = live == 0 && event.codeCallbacks == 0;
        ImGui::PushID(event.name.c_str());
        if (idle) ImGui::PushStyleColor(ImGuiCol_Text, kDimmed);
        // The id is the fixed word "event" under the event's name, so the node stays open while
        // the counts in its label change, say from "(1 listener, 0 in code)" to "(2 listeners, 0
        // in code)".
        const bool open = ImGui::TreeNode("event", "%s  (%zu listener%s, %zu in code)", event.name.c_str(), live,
                                          live == 1 ? "" : "s", event.codeCallbacks);
        if (idle) ImGui::PopStyleColor();
        if (open) {
            for (size_t i = 0; i < event.listeners.size(); ++i) {
                sk::Ref<sk::GameObject> owner = event.listeners[i];
                // The index is the id because one object may be listed twice, and different
                // objects may have equal paths.
                ImGui::PushID(static_cast<int>(i));
                if (ImGui::Selectable(pathOf(event.listeners[i]).c_str())) later([this, owner] { Select(owner.get()); });
                ImGui::PopID();
            }
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
    ImGui::EndChild();
}

// Shows figures gathered elsewhere and changes nothing. The physics and renderer lines appear only
// when the world has those systems.
void InspectorPanels::drawTimingsTab(const FrameTimings& timings) {
    const FrameSample& last = timings.last();
    ImGui::Text("frame %.2f ms (average %.2f, worst %.2f of the last %d)", last.frameMs, timings.averageFrameMs(),
                timings.worstFrameMs(), FrameTimings::kFrames);
    // The offset makes the plot begin at the oldest sample of the ring. The fixed range of 0 to 50
    // ms keeps the scale still, so one slow frame does not flatten the rest.
    ImGui::PlotLines("##frame", timings.frameMsHistory().data(), FrameTimings::kFrames, timings.historyOffset(),
                     "frame ms", 0, 50, ImVec2(-FLT_MIN, 60));
    ImGui::Text("physics %.2f ms in %d fixed step%s (average %.2f ms a frame)", last.physicsMs, last.fixedSteps,
                last.fixedSteps == 1 ? "" : "s", timings.averagePhysicsMs());
    ImGui::PlotLines("##physics", timings.physicsMsHistory().data(), FrameTimings::kFrames, timings.historyOffset(),
                     "physics ms", 0, 10, ImVec2(-FLT_MIN, 60));
    if (const sk::PhysicsWorld* physics = sk::PhysicsWorld::Find(world_))
        ImGui::Text("bodies %d, joints %d, steps %llu since the start", physics->bodyCount(), physics->constraintCount(),
                    static_cast<unsigned long long>(physics->steps()));
    if (const sk::RenderSystem* renderer = sk::RenderSystem::Find(world_)) {
        const sk::RenderStats& s = renderer->lastStats();
        ImGui::Text("drawn: %d meshes, %d particles, %d ui quads in %d draw calls", s.meshes, s.particles,
                    s.overlayQuads, s.drawCalls);
    }
    const sk::Clock& clock = world_.clock();
    // The cast matches %llu, since a 64-bit count may be unsigned long on some platforms.
    ImGui::Text("game time %.2f s, frame %llu, time scale %.2f", clock.time,
                static_cast<unsigned long long>(clock.frameCount), clock.timeScale);
    ImGui::Text("%zu objects, %zu routines running", world_.objectCount(), world_.routineCount());
}

}  // namespace skyknock::inspector
