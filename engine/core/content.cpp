/*
 * Turns the content folder's JSON into a World: build settings, data assets, templates, and scenes
 * one at a time when asked. Loading works in passes, first creating things and then reading their
 * fields, so a reference may name something defined later or in another file. NodeBuilder makes
 * the objects and queues component entries with pointers into the parsed JSON, which therefore has
 * to stay in place until readFields has run, and FileContext resolves the references. Mistakes are
 * collected as errors with file and place, and work goes on past them, so one run reports many.
 */
#include "engine/core/content.h"

#include <algorithm>
#include <set>

#include "engine/core/asset.h"
#include "engine/core/content_checks.h"
#include "engine/core/content_path.h"
#include "engine/core/content_wiring.h"
#include "engine/core/file_read.h"
#include "engine/core/field_codec.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/world_internal.h"

namespace sk {

namespace {

std::string keyList(std::initializer_list<const char*> keys) {
    std::string s;
    for (const char* k : keys) s += (s.empty() ? "" : ", ") + std::string(k);
    return s;
}

// Resolves references inside one file: its own objects by path, assets and templates.
class FileContext : public LoadContext {
public:
    // The error list belongs to the caller and has to outlive the context. Load gives errors_,
    // while Build gives a list of its own, to tell one scene's errors from earlier ones.
    FileContext(World& world, std::string file, std::vector<ContentError>& errors, std::string root = {})
        : LoadContext(std::move(file), errors), world_(world), root_(std::move(root)) {}

    std::string contentRoot() const override { return root_; }

    // Filled by the caller as each root is built, so it is complete only when readFields runs; a
    // lookup before that misses the later roots.
    std::vector<GameObject*> roots;  // the file's root objects
    bool singleRoot = false;         // a template: paths start below its one root

    // Checks the reference's shape in full before any lookup, then finds the asset, object or
    // template and, when "component" is given, goes on to a component of that object. A failure
    // returns null with the reason in error.
    Object* resolve(const Json& ref, std::string& error) override {
        if (!ref.is_object() || ref.size() == 0) {
            error = "expected a reference {\"asset\": name}, {\"object\": path} or {\"template\": path}, found " +
                    JsonKindName(ref);
            return nullptr;
        }
        for (auto it = ref.begin(); it != ref.end(); ++it)
            if (it.key() != "asset" && it.key() != "object" && it.key() != "template" && it.key() != "component") {
                error = "unknown key \"" + it.key() + "\" in a reference (keys: asset, object, template, component)";
                return nullptr;
            }
        // Each contains() adds 0 or 1. {"asset": "A", "object": "B"} sums to 2 and {"component":
        // "C"} alone to 0; both are refused, so exactly one of the lookups below applies.
        const int kinds = ref.contains("asset") + ref.contains("object") + ref.contains("template");
        if (kinds != 1) {
            error = "a reference names exactly one of asset, object or template: " + ref.dump();
            return nullptr;
        }
        for (const char* k : {"asset", "object", "template", "component"})
            if (ref.contains(k) && !ref[k].is_string()) {
                error = std::string("reference key \"") + k + "\" must be a string";
                return nullptr;
            }
        Object* found = nullptr;
        if (ref.contains("asset")) {
            const std::string name = ref["asset"].get<std::string>();
            // Looks by name alone, without the wanted type. Load keeps this clear by refusing a
            // second asset of the same name.
            found = world_.assets().Find(name);
            if (!found) {
                error = "no asset named \"" + name + "\"";
                return nullptr;
            }
            if (ref.contains("component")) {
                error = "an asset reference takes no component";
                return nullptr;
            }
            return found;
        }
        GameObject* go = nullptr;
        if (ref.contains("template")) {
            const std::string path = ref["template"].get<std::string>();
            go = world_.assets().FindTemplate(path);
            if (!go) {
                error = "no template \"" + path + "\"";
                return nullptr;
            }
        } else {
            const std::string path = ref["object"].get<std::string>();
            go = findObject(path);
            if (!go) {
                error = "no object at path \"" + path + "\" in this file";
                return nullptr;
            }
        }
        if (!ref.contains("component")) return go;
        const std::string typeName = ref["component"].get<std::string>();
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type || type->kind != TypeKind::Component) {
            error = "unknown component type \"" + typeName + "\"";
            return nullptr;
        }
        // The first match in component order wins. The test is isA, not equality, so naming a base
        // type finds a component of a derived type.
        for (auto& c : go->components())
            if (c->type().isA(*type)) return c.get();
        error = "object \"" + go->name() + "\" has no " + typeName;
        return nullptr;
    }

    int layer(const std::string& name) const override { return world_.layers().find(name); }

private:
    // In a template the path starts below the one root, so "Arm/Hand" goes straight to Find. In a
    // scene the first step picks a root and the rest is looked up below it, so the same path needs
    // a root named Arm. Null when nothing fits.
    GameObject* findObject(const std::string& path) const {
        if (singleRoot) {
            if (roots.empty()) return nullptr;
            Transform* t = roots.front()->transform()->Find(path);
            return t ? t->gameObject() : nullptr;
        }
        const size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        for (GameObject* r : roots)
            if (r->name() == first) {
                if (slash == std::string::npos) return r;
                // Root names may repeat, so when this root has no such inner object the loop tries
                // the next one of that name: with two roots Arm, only the second holding Hand,
                // "Arm/Hand" still finds it. A path without a slash gives the first root of the
                // name.
                Transform* t = r->transform()->Find(path.substr(slash + 1));
                if (t) return t->gameObject();
            }
        return nullptr;
    }
    World& world_;
    std::string root_;
};

// A template placed inside another template: an empty object until the placed template is
// complete; then it is filled with a copy and the placing node is applied to it.
struct NestedInstance {
    GameObject* object;
    // Borrowed from the file's parsed JSON in TemplateSet, which has to live until this placement
    // is filled and the fields it queues are read.
    const Json* node;
    std::vector<std::string> pointer;  // the node's
};

// One component entry waiting for its second pass. json points into the parsed file, which must
// outlive readFields; object belongs to the world and may be gone by then, so it is checked for
// being alive before use.
struct PendingFields {
    Object* object;
    const Json* json;
    std::vector<std::string> pointer;  // steps from the file root to the component entry
};

// Every template path that a node places, in its children and overrides too.
void CollectPlaced(const Json& node, std::set<std::string>& out) {
    // Wrong shapes are passed over without a message here, as reporting them is the builder's
    // work.
    if (!node.is_object()) return;
    if (node.contains("instance") && node["instance"].is_string()) out.insert(node["instance"].get<std::string>());
    auto children = [&](const Json& holder) {
        if (holder.is_object() && holder.contains("children") && holder["children"].is_array())
            for (const Json& child : holder["children"]) CollectPlaced(child, out);
    };
    // An override may add children of its own, and those may place templates too. Missing one
    // would let completeTemplates copy from a source that is not filled yet.
    children(node);
    if (node.contains("overrides") && node["overrides"].is_array())
        for (const Json& o : node["overrides"]) children(o);
}

// Builds object nodes; field values are read in a second pass, once every object of the
// file exists, so references may point forwards.
class NodeBuilder {
public:
    // A null scene means a template is being built: templates it places are then queued in nested
    // instead of copied at once. ctx is kept by reference and must outlive the builder.
    NodeBuilder(World& world, FileContext& ctx, Scene* scene) : world_(world), ctx_(ctx), scene_(scene) {}
    std::vector<PendingFields> pending;
    std::vector<NestedInstance> nested;  // templates placed by this template, waiting for their source

    // Makes the object for one node and, through apply, everything below it. Null comes back when
    // the node is no object or places a template that cannot be found or named; an unknown key or
    // a bad setting is reported and the object is still made. pointer holds the steps from the
    // file root, such as objects, 2, children, 0, and gives errors their place.
    GameObject* build(const Json& node, Transform* parent, std::vector<std::string> pointer) {
        if (!node.is_object()) {
            error(pointer, "expected an object node, found " + JsonKindName(node));
            return nullptr;
        }
        static const std::set<std::string> keys{"name",  "tag",        "layer",    "active",   "position", "rotation",
                                                "scale", "components", "children", "instance", "overrides"};
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!keys.count(it.key()))
                error(with(pointer, it.key()),
                      "unknown key \"" + it.key() +
                          "\" on an object (keys: name, tag, layer, active, position, rotation, scale, components, "
                          "children, instance, overrides)");
        if (node.contains("instance")) return instantiate(node, parent, pointer);
        if (node.contains("overrides"))
            error(with(pointer, "overrides"), "only a node that places a template (\"instance\") takes overrides");
        // A name that is not text is reported with the other settings; it must not throw here.
        const bool named = node.contains("name") && node["name"].is_string();
        GameObject* go = internal::WorldAccess::CreateObject(
            world_, named ? node["name"].get<std::string>() : std::string("GameObject"), scene_);
        if (parent) go->transform()->SetParent(parent, false);
        apply(*go, node, pointer, false);
        return go;
    }

    // Fills the templates this template places, whose sources are complete by now.
    // Placements of an incomplete template wait, or with reportLoops are reported as loops.
    void fillNested(const std::set<std::string>& incomplete, bool reportLoops) {
        for (size_t i = 0; i < nested.size(); ++i) {
            // A null object marks a placement already filled or reported, so fillNested can run
            // again over the same list, as completeTemplates does for loops.
            if (!nested[i].object) continue;
            // A copy, not a reference: apply may append to nested, and the vector may then move
            // its entries.
            const NestedInstance n = nested[i];
            const std::string path = (*n.node)["instance"].get<std::string>();
            GameObject* source = world_.assets().FindTemplate(path);
            if (source && incomplete.count(path)) {
                if (reportLoops) {
                    error(with(n.pointer, "instance"),
                          "template \"" + path + "\" places itself, directly or through others");
                    // The object stays in the hierarchy, left empty, and its loop is not reported
                    // a second time.
                    nested[i].object = nullptr;
                }
                continue;
            }
            nested[i].object = nullptr;
            if (!source) {
                error(with(n.pointer, "instance"), "no template \"" + path + "\"");
                continue;
            }
            // The copy comes first and the node's own keys after it, so what the placing node says
            // wins over the template.
            world_.FillFromTemplate(n.object, source);
            apply(*n.object, *n.node, n.pointer, true);  // may place more templates: the loop reaches them
        }
    }

    // Reads each queued entry into its component. It has to run after all objects of the file
    // exist, and in a template also after fillNested, which queues entries of its own and brings
    // in the inner objects that references may name.
    void readFields() {
        for (PendingFields& p : pending) {
            // An object can be destroyed between being queued and being read; its entry is then
            // dropped.
            if (!p.object->alive()) continue;
            // One scope for each step stays open during the whole read, so an error in a field is
            // placed under, say, objects, 0, components, 1 and then the field's own name.
            std::vector<std::unique_ptr<LoadContext::Scope>> scopes;
            for (auto& step : p.pointer) scopes.push_back(std::make_unique<LoadContext::Scope>(ctx_, step));
            ReadObjectFields(*p.object, *p.json, ctx_, {"type"});
        }
        pending.clear();
    }

    // Sets the fields named by the keys of json and touches no others, so a field that is not
    // mentioned keeps its value: the default on a new component, the template's on a copy. An
    // unknown key is reported with the list of known ones, and the rest are still read. json must
    // be an object; keys in skip are ignored without a message.
    static void ReadObjectFields(Object& object, const Json& json, LoadContext& ctx, std::set<std::string> skip) {
        const TypeInfo& type = object.type();
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (skip.count(it.key())) continue;
            LoadContext::Scope scope(ctx, it.key());
            const FieldInfo* f = type.findField(it.key());
            if (!f) {
                std::string known;
                for (auto& n : type.fieldNames()) known += (known.empty() ? "" : ", ") + n;
                ctx.error("unknown field \"" + it.key() + "\" on " + type.name +
                          (known.empty() ? std::string(" (it has no fields)") : " (fields: " + known + ")"));
                continue;
            }
            // The field may be declared by a base type, and it has to be read through the pointer
            // that the declaring type's fromObject gives. The walk goes up the base chain and
            // compares addresses, not names, so it relies on findField handing back an element of
            // one of these fields lists.
            const TypeInfo* owner = nullptr;
            for (const TypeInfo* t = &type; t && !owner; t = t->base)
                for (const FieldInfo& candidate : t->fields)
                    if (&candidate == f) owner = t;
            f->read(owner->fromObject(&object), it.value(), ctx);
        }
    }

private:
    // Takes the path by value, so the caller's own stays as it was and can be extended again for
    // the next key.
    static std::vector<std::string> with(std::vector<std::string> p, std::string step) {
        p.push_back(std::move(step));
        return p;
    }
    // Opens the scopes for just this one message. Call it only while none of the path's scopes are
    // open, or its steps would appear twice; readObjectSettings, which holds them open, reports
    // through ctx_ instead.
    void error(const std::vector<std::string>& pointer, std::string message) {
        std::vector<std::unique_ptr<LoadContext::Scope>> scopes;
        for (auto& step : pointer) scopes.push_back(std::make_unique<LoadContext::Scope>(ctx_, step));
        ctx_.error(std::move(message));
    }

    GameObject* instantiate(const Json& node, Transform* parent, const std::vector<std::string>& pointer) {
        auto ip = with(pointer, "instance");
        if (!node["instance"].is_string()) {
            error(ip, "expected a template path, found " + JsonKindName(node["instance"]));
            return nullptr;
        }
        const std::string path = node["instance"].get<std::string>();
        // The source may not be built yet, so its path is not looked up here; fillNested reports a
        // missing one. The empty object is named after the last part of the path: for
        // "guns/Pistol" rfind gives 4 and the name starts at 5, "Pistol"; for "Bullet" it gives
        // npos, which plus 1 wraps to 0, so the whole path is used.
        if (!scene_) {
            // Filled once the placed template is complete; until then an empty object.
            GameObject* go = internal::WorldAccess::CreateObject(world_, path.substr(path.rfind('/') + 1), nullptr);
            if (parent) go->transform()->SetParent(parent, false);
            nested.push_back({go, &node, pointer});
            return go;
        }
        // Scenes are built after Load has completed the templates, so the source can be copied
        // right away.
        GameObject* proto = world_.assets().FindTemplate(path);
        if (!proto) {
            error(ip, "no template \"" + path + "\"");
            return nullptr;
        }
        GameObject* go = world_.Instantiate(proto, parent);
        apply(*go, node, pointer, true);
        return go;
    }

    // The node's own settings, components and children; on a placed copy also its overrides.
    void apply(GameObject& go, const Json& node, const std::vector<std::string>& pointer, bool placed) {
        // Paths name the inner objects as the template has them, before any override renames one.
        std::vector<std::pair<GameObject*, size_t>> targets;
        // Being found this early also means that a path cannot reach the children this node adds
        // below: it sees just what the template gave.
        if (placed && node.contains("overrides")) targets = findOverrideTargets(go, node, pointer);
        readObjectSettings(go, node, pointer);
        addComponents(go, node, pointer, placed);
        buildChildren(go, node, pointer);
        // Overrides come last, in list order. index is the entry's place in the file, not in
        // targets: when entry 0 was refused, the first target can still have index 1, and both the
        // lookup and the error path depend on that.
        for (auto& [target, index] : targets) {
            const auto op = with(with(pointer, "overrides"), std::to_string(index));
            const Json& entry = node["overrides"][index];
            readObjectSettings(*target, entry, op);
            addComponents(*target, entry, op, true);
            buildChildren(*target, entry, op);
        }
    }

    // Matches override entries to inner objects of the copy and changes nothing itself. A bad
    // entry is reported and left out while the others go on. Two entries with the same path are
    // both kept, so the later one has the last word on a setting they share.
    std::vector<std::pair<GameObject*, size_t>> findOverrideTargets(GameObject& root, const Json& node,
                                                                    const std::vector<std::string>& pointer) {
        std::vector<std::pair<GameObject*, size_t>> targets;
        const Json& list = node["overrides"];
        const auto lp = with(pointer, "overrides");
        if (!list.is_array()) {
            error(lp, "expected a list of overrides [{\"path\": \"Inner/Object\", ...}], found " + JsonKindName(list));
            return targets;
        }
        static const std::set<std::string> keys{"path",     "name",  "tag",        "layer",   "active",
                                                "position", "rotation", "scale", "components", "children"};
        for (size_t i = 0; i < list.size(); ++i) {
            const auto op = with(lp, std::to_string(i));
            const Json& entry = list[i];
            if (!entry.is_object()) {
                error(op, "expected an override {\"path\": \"Inner/Object\", ...}, found " + JsonKindName(entry));
                continue;
            }
            for (auto it = entry.begin(); it != entry.end(); ++it)
                if (!keys.count(it.key()))
                    error(with(op, it.key()), "unknown key \"" + it.key() +
                                                  "\" on an override (keys: path, name, tag, layer, active, position, "
                                                  "rotation, scale, components, children)");
            if (!entry.contains("path") || !entry["path"].is_string()) {
                // A path of the wrong kind is reported at "path", a missing one at the entry
                // itself, as there is no such key to point to.
                error(entry.contains("path") ? with(op, "path") : op,
                      "expected \"path\": the inner object's path of names below the placed root");
                continue;
            }
            const std::string path = entry["path"].get<std::string>();
            Transform* t = root.transform()->Find(path);
            if (t == root.transform()) {
                error(with(op, "path"), "the placed root is changed by the node's own keys, not by an override");
                continue;
            }
            if (!t) {
                error(with(op, "path"), "no object at path \"" + path + "\" inside the placed template \"" +
                                            node["instance"].get<std::string>() + "\"");
                continue;
            }
            targets.emplace_back(t->gameObject(), i);
        }
        return targets;
    }

    // Adds the listed children to those go already has, so on a placed copy they join the
    // template's. A child that cannot be built is reported by build, and its siblings are still
    // made.
    void buildChildren(GameObject& go, const Json& node, const std::vector<std::string>& pointer) {
        if (!node.contains("children")) return;
        const Json& list = node["children"];
        auto cp = with(pointer, "children");
        if (!list.is_array()) error(cp, "expected a list of child objects, found " + JsonKindName(list));
        else
            for (size_t i = 0; i < list.size(); ++i) build(list[i], go.transform(), with(cp, std::to_string(i)));
    }

    void addComponents(GameObject& go, const Json& node, const std::vector<std::string>& pointer, bool placed) {
        if (!node.contains("components")) return;
        const Json& list = node["components"];
        auto cp = with(pointer, "components");
        if (!list.is_array()) {
            error(cp, "expected a list of components, found " + JsonKindName(list));
            return;
        }
        // Taken once, before the loop, so an entry matches what was there already and not what an
        // earlier entry of this list adds. With no Light on the copy, two Light entries make two
        // components; with one there, both entries change that one. When placed is false the list
        // stays empty, so nothing is matched and entries add new components.
        std::vector<Component*> fromTemplate;
        if (placed)
            for (auto& c : go.components())
                if (c.get() != go.transform()) fromTemplate.push_back(c.get());
        for (size_t i = 0; i < list.size(); ++i) addComponent(go, list[i], with(cp, std::to_string(i)), fromTemplate);
    }

    // Changes what the node names and leaves the rest, which on a placed copy keeps the template's
    // values. Name, position, rotation and scale are read into a copy of the present value, so a
    // part the codec does not write stays as it was.
    void readObjectSettings(GameObject& go, const Json& node, const std::vector<std::string>& pointer) {
        std::vector<std::unique_ptr<LoadContext::Scope>> scopes;
        for (auto& step : pointer) scopes.push_back(std::make_unique<LoadContext::Scope>(ctx_, step));
        if (node.contains("name")) {
            LoadContext::Scope s(ctx_, "name");
            std::string name = go.name();
            FieldCodec<std::string>::read(name, node["name"], ctx_);
            go.setName(name);
        }
        if (node.contains("tag")) {
            LoadContext::Scope s(ctx_, "tag");
            std::string tag;
            FieldCodec<std::string>::read(tag, node["tag"], ctx_);
            // An empty tag, whether written so or left by a failed read, keeps the tag the object
            // has.
            if (!tag.empty()) go.setTag(tag);
        }
        if (node.contains("layer")) {
            LoadContext::Scope s(ctx_, "layer");
            const Json& l = node["layer"];
            if (l.is_string()) {
                // The names from build.json are known by now because Load reads the build settings
                // before it makes any object.
                const int layer = ctx_.layer(l.get<std::string>());
                if (layer < 0) ctx_.error("unknown layer " + l.dump() + " (layers are named in build.json)");
                else go.setLayer(layer);
            } else if (l.is_number_unsigned() && l.get<uint64_t>() < 32) {
                // The range is tested on the 64-bit value, before narrowing: 31 gets here, while
                // 32, -1 and 2.5 fall through to the error below.
                go.setLayer(static_cast<int>(l.get<uint64_t>()));
            } else {
                ctx_.error("expected a layer name or a layer number 0-31, found " + JsonKindName(l));
            }
        }
        Transform* t = go.transform();
        if (node.contains("position")) {
            LoadContext::Scope s(ctx_, "position");
            Vector3 p = t->localPosition();
            FieldCodec<Vector3>::read(p, node["position"], ctx_);
            t->setLocalPosition(p);
        }
        if (node.contains("rotation")) {
            LoadContext::Scope s(ctx_, "rotation");
            Quaternion q = t->localRotation();
            FieldCodec<Quaternion>::read(q, node["rotation"], ctx_);
            t->setLocalRotation(q);
        }
        if (node.contains("scale")) {
            LoadContext::Scope s(ctx_, "scale");
            Vector3 sc = t->localScale();
            FieldCodec<Vector3>::read(sc, node["scale"], ctx_);
            t->setLocalScale(sc);
        }
        if (node.contains("active")) {
            LoadContext::Scope s(ctx_, "active");
            bool active = true;
            FieldCodec<bool>::read(active, node["active"], ctx_);
            go.SetActive(active);
        }
    }

    // On a placed copy an entry changes the component of that type the template gave the
    // object, and adds one only where there is none.
    void addComponent(GameObject& go, const Json& entry, const std::vector<std::string>& pointer,
                      const std::vector<Component*>& fromTemplate) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            error(pointer, "expected a component {\"type\": \"Name\", fields...}");
            return;
        }
        const std::string typeName = entry["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type || type->kind != TypeKind::Component) {
            error(with(pointer, "type"), "unknown component type \"" + typeName + "\"");
            return;
        }
        if (typeName == "Transform") {
            error(with(pointer, "type"), "the Transform is set by the object's position, rotation and scale");
            return;
        }
        // An entry may name a base type and still change the derived component the template has.
        // Just its fields are queued; nothing is added.
        for (Component* existing : fromTemplate)
            if (existing->alive() && existing->type().isA(*type)) {
                pending.push_back({existing, &entry, pointer});
                return;
            }
        // Tested after the search above, so an abstract type can still name a component that
        // exists, and is an error only where a new one would have to be made.
        if (!type->create) {
            error(with(pointer, "type"), "component type \"" + typeName + "\" is abstract" +
                                             (fromTemplate.empty() ? "" : " and the object has none to change"));
            return;
        }
        Component* c = go.AddComponent(*type);
        pending.push_back({c, &entry, pointer});
    }

    World& world_;
    FileContext& ctx_;
    Scene* scene_;
};

}  // namespace

Content::Content(std::filesystem::path root) : root_(std::move(root)) {}

// With texts, readJson and jsonFiles look in this map, keyed by path within the content folder,
// instead of on disk.
Content::Content(std::filesystem::path root, std::shared_ptr<const ContentTexts> texts)
    : root_(std::move(root)), texts_(std::move(texts)) {}

std::string Content::relative(const std::filesystem::path& file) const {
    // By its place in the content, not where a symlink leads: the file to fix is the link.
    const std::filesystem::path rel = file.lexically_relative(root_);
    // For root "game" and file "game/assets/a.json" this gives "assets/a.json". The result is
    // empty when one path is absolute and the other is not, and starts with ".." when the file is
    // spelled as lying outside; the file system then works it out below.
    if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
    return std::filesystem::relative(file, root_).generic_string();
}

// Reads and parses one file. On failure it adds an error to errors_ and returns false, so callers
// can skip that file and go on; out is not to be used then.
bool Content::readJson(const std::filesystem::path& file, Json& out) {
    FileReadError unreadable;
    std::optional<std::string> text;
    if (texts_) {
        const auto found = texts_->find(relative(file));
        if (found != texts_->end()) text = found->second;
        else unreadable.message = "it is not among the files read";
    } else {
        text = ReadRegularFile(file, kMaxContentFileBytes, &unreadable);
    }
    if (!text) {
        errors_.push_back({relative(file), "", "cannot read the file: " + unreadable.message});
        return false;
    }
    JsonParseError error;
    if (!ParseJson(*text, out, error, {.ignoreComments = true})) {
        errors_.push_back({relative(file), error.pointer, "not valid JSON: " + error.message});
        return false;
    }
    return true;
}

// Fills scenes_ and the world's layers. Layers have to be named before the collision pairs are
// read, as those find them by name. An unreadable file, or one that is no object, ends the reading
// here; other mistakes are reported and the rest is still read.
void Content::readBuildSettings(World& world) {
    const auto file = root_ / "build.json";
    Json build;
    if (!readJson(file, build)) return;
    FileContext ctx(world, "build.json", errors_);
    if (!build.is_object()) {
        ctx.error("expected an object with \"scenes\"");
        return;
    }
    for (auto it = build.begin(); it != build.end(); ++it)
        if (it.key() != "scenes" && it.key() != "layers" && it.key() != "layerCollisions") {
            LoadContext::Scope s(ctx, it.key());
            ctx.error("unknown key \"" + it.key() + "\" (keys: " + keyList({"scenes", "layers", "layerCollisions"}) + ")");
        }
    {
        LoadContext::Scope s(ctx, "scenes");
        // A missing "scenes" reads as an empty list, so it ends in the same error as an empty one.
        FieldCodec<std::vector<std::string>>::read(scenes_, build.value("scenes", Json::array()), ctx);
        if (scenes_.empty()) ctx.error("the build lists no scenes");
        for (size_t i = 0; i < scenes_.size(); ++i) {
            std::string why;
            // A scene whose file does not resolve is reported but stays in the list, so the
            // indices of the others do not shift.
            if (!ResolveContentPath(root_, scenes_[i], &why)) {
                LoadContext::Scope e(ctx, i);
                ctx.error("scene file \"" + scenes_[i] + "\" " + why);
            }
        }
    }
    if (build.contains("layers")) {
        LoadContext::Scope s(ctx, "layers");
        const Json& layers = build["layers"];
        if (!layers.is_object()) ctx.error("expected {\"8\": \"Name\", ...}");
        else
            for (auto it = layers.begin(); it != layers.end(); ++it) {
                LoadContext::Scope e(ctx, it.key());
                char* end = nullptr;
                // strtol stops at the first character that cannot belong to the number: "8" ends
                // at the terminator, while "8x" leaves end at the x and is refused. "-1" parses in
                // full but fails the range test.
                const long index = std::strtol(it.key().c_str(), &end, 10);
                if (*end || index < 0 || index >= LayerTable::kCount || !it.value().is_string())
                    ctx.error("expected a layer number 0-31 naming a string");
                else world.layers().setName(static_cast<int>(index), it.value().get<std::string>());
            }
    }
    if (build.contains("layerCollisions")) {
        LoadContext::Scope s(ctx, "layerCollisions");
        const Json& pairs = build["layerCollisions"];
        if (!pairs.is_array()) ctx.error("expected a list of [layer, layer, collides]");
        else
            for (size_t i = 0; i < pairs.size(); ++i) {
                LoadContext::Scope e(ctx, i);
                const Json& p = pairs[i];
                if (!p.is_array() || p.size() != 3 || !p[0].is_string() || !p[1].is_string() || !p[2].is_boolean()) {
                    ctx.error("expected [\"LayerA\", \"LayerB\", true|false]");
                    continue;
                }
                const int a = world.layers().find(p[0].get<std::string>());
                const int b = world.layers().find(p[1].get<std::string>());
                if (a < 0 || b < 0) ctx.error("unknown layer in " + p.dump());
                else world.layers().setCollides(a, b, p[2].get<bool>());
            }
    }
}

std::vector<std::filesystem::path> Content::jsonFiles(const std::filesystem::path& dir) {
    // Files in a stable order, so errors and objects come out the same every run.
    std::vector<std::filesystem::path> files;
    if (texts_) {
        // The closing slash keeps neighbours out: "assets_old/a.json" does not start with
        // "assets/".
        const std::string folder = relative(dir) + "/";
        for (const auto& [path, text] : *texts_)
            if (path.rfind(folder, 0) == 0) files.push_back(root_ / path);
        return files;  // a map: sorted already
    }
    // A symlink among them that leads out of the content folder is an error, never read. The
    // walk does not enter linked folders, so only links (and a linked top folder) need resolving.
    std::error_code ec;
    // A folder that is not there gives an empty list and no error, so assets and templates are
    // both optional.
    if (!std::filesystem::is_directory(dir, ec)) return files;
    const bool linkedFolder = std::filesystem::is_symlink(dir, ec);
    std::vector<ContentError> refused;
    std::string why;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        const bool link = e.is_symlink();
        // A link is kept whatever it leads to, since ResolveContentPath judges it below. Anything
        // else must be a regular file, which drops a folder that happens to be named like
        // "x.json".
        if (!link && !e.is_regular_file()) continue;
        if ((link || linkedFolder) && !ResolveContentPath(root_, relative(e.path()), &why))
            refused.push_back({relative(e.path()), "", "the file " + why});
        else files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    // Refusals are gathered apart and sorted as well, because the directory walk gives no fixed
    // order.
    std::sort(refused.begin(), refused.end(), [](const ContentError& a, const ContentError& b) { return a.file < b.file; });
    errors_.insert(errors_.end(), refused.begin(), refused.end());
    return files;
}

// Reads the JSON files into memory without parsing them, so a later load can work from one fixed
// set of texts. Files that cannot be read are added to errors and left out of the result, which is
// returned either way.
ContentTexts Content::ReadTexts(const std::filesystem::path& root, std::vector<ContentError>& errors) {
    Content content(root);
    ContentTexts texts;
    auto read = [&](const std::filesystem::path& file) {
        const std::string key = content.relative(file);
        // The walk over root meets the files of assets and templates again; a text already held is
        // not read twice, so the first reading counts.
        if (texts.count(key)) return;
        FileReadError unreadable;
        if (auto text = ReadRegularFile(file, kMaxContentFileBytes, &unreadable)) texts.emplace(key, std::move(*text));
        else errors.push_back({key, "", "cannot read the file: " + unreadable.message});
    };
    // The folders loading walks (either may be a link inside the content), then every other
    // file, for the scenes the build lists.
    for (const char* folder : {"assets", "templates"})
        for (const auto& file : content.jsonFiles(root / folder)) read(file);
    for (const auto& file : content.jsonFiles(root)) read(file);
    errors.insert(errors.end(), content.errors_.begin(), content.errors_.end());
    return texts;
}

// Templates: build every hierarchy first, so any file may refer to any template. A template
// is completed (the templates it places filled in, then its fields read) after every template
// it places, so its references may reach inside the copies it holds.
struct Content::TemplateSet {
    // One template file on its way to completion. ctx and builder live on the heap because builder
    // keeps a reference to *ctx, which has to stay good while the File itself is moved into the
    // vector and about in it.
    struct File {
        std::string path;
        std::unique_ptr<FileContext> ctx;
        std::unique_ptr<NodeBuilder> builder;
        // Paths of the templates this one places; it can be completed once none of them is
        // incomplete.
        std::set<std::string> places;
        bool done = false;
    };
    std::vector<Json> json;  // the builders point into it
    std::vector<File> files;
};

// Parses all the files first and only then builds, because the builders keep pointers into
// set->json, which must not grow after that. Afterwards the object trees stand and their roots are
// in the store, but no fields are read and no placed templates filled: completeTemplates has to
// follow with the same set.
std::unique_ptr<Content::TemplateSet> Content::buildTemplates(World& world) {
    auto set = std::make_unique<TemplateSet>();
    std::vector<std::filesystem::path> templatePaths;
    for (auto& file : jsonFiles(root_ / "templates")) {
        Json j;
        if (readJson(file, j)) {
            set->json.push_back(std::move(j));
            templatePaths.push_back(file);
        }
    }
    for (size_t i = 0; i < set->json.size(); ++i) {
        TemplateSet::File t;
        // The path counts from the templates folder, so templates/guns/Pistol.json becomes
        // "guns/Pistol", the form that "instance" and "template" use.
        t.path = std::filesystem::relative(templatePaths[i], root_ / "templates").generic_string();
        t.path = t.path.substr(0, t.path.size() - 5);  // without ".json"
        t.ctx = std::make_unique<FileContext>(world, relative(templatePaths[i]), errors_, root_.string());
        t.ctx->singleRoot = true;
        t.builder = std::make_unique<NodeBuilder>(world, *t.ctx, nullptr);
        // The root node may itself place a template; its empty object is then registered here and
        // filled later, in place, so pointers to it stay good. A file whose root cannot be built
        // is not registered.
        if (GameObject* root = t.builder->build(set->json[i], nullptr, {})) {
            t.ctx->roots.push_back(root);
            world.assets().AddTemplate(t.path, root);
        }
        CollectPlaced(set->json[i], t.places);
        set->files.push_back(std::move(t));
    }
    return set;
}

// Fills and reads the templates of one buildTemplates call, sources before the templates that
// place them, whatever the order of the files.
void Content::completeTemplates(World& world, TemplateSet& set) {
    auto& templates = set.files;
    // Holds the paths still to be waited for. A path with no root in the store is left out, so it
    // holds nothing up, and fillNested reports it where it is placed.
    std::set<std::string> incomplete;
    for (auto& t : templates)
        if (world.assets().FindTemplate(t.path)) incomplete.insert(t.path);
    // Passes repeat until one completes nothing. With files A, B, C where A places B and B places
    // C, the first pass completes C, the second B, the third A, and the fourth ends the loop.
    for (bool progress = true; progress;) {
        progress = false;
        for (auto& t : templates) {
            if (t.done || std::any_of(t.places.begin(), t.places.end(),
                                      [&](const std::string& p) { return incomplete.count(p) > 0; }))
                continue;
            // The empty set says that no source is incomplete, which the test above has just made
            // sure of. Filling has to come before reading, since the copies bring objects that the
            // fields may refer to.
            t.builder->fillNested({}, true);
            t.builder->readFields();
            // Erased at once, so templates later in this same pass can already use it.
            incomplete.erase(t.path);
            t.done = progress = true;
        }
    }
    // What is left places itself, directly or round a loop: fill what can be, report the rest.
    for (bool reportLoops : {false, true})
        for (auto& t : templates)
            if (!t.done) t.builder->fillNested(incomplete, reportLoops);
    // Fields are read here too, so the other mistakes in these files come out in the same run.
    for (auto& t : templates)
        if (!t.done) t.builder->readFields();

}

// Loads settings, assets and templates; scenes are built later through Build. False means at least
// one error, but the world still holds what could be made and its assets are enabled, so stopping
// is up to the caller.
bool Content::Load(World& world) {
    errors_.clear();
    assetLocations_.clear();
    world.MakeCurrent();
    readBuildSettings(world);

    // Assets: create every one first, so assets and templates can refer to each other.
    struct AssetEntry {
        Asset* asset;
        const Json* json;
        std::string file;
        size_t index;
    };
    // Holds the JSON that AssetEntry::json points into, so it is filled completely before the
    // first entry is made and has to live until the fields are read.
    std::vector<Json> assetFiles;
    std::vector<std::string> assetFileNames;
    for (auto& file : jsonFiles(root_ / "assets")) {
        Json j;
        if (readJson(file, j)) {
            assetFiles.push_back(std::move(j));
            assetFileNames.push_back(relative(file));
        }
    }
    std::vector<AssetEntry> assets;
    std::set<std::string> assetNames;
    for (size_t f = 0; f < assetFiles.size(); ++f) {
        FileContext ctx(world, assetFileNames[f], errors_, root_.string());
        const Json& j = assetFiles[f];
        if (!j.is_object() || !j.contains("assets") || !j["assets"].is_array()) {
            ctx.error("expected {\"assets\": [{\"type\": ..., \"name\": ...}, ...]}");
            continue;
        }
        LoadContext::Scope s(ctx, "assets");
        const Json& list = j["assets"];
        for (size_t i = 0; i < list.size(); ++i) {
            LoadContext::Scope e(ctx, i);
            const Json& a = list[i];
            if (!a.is_object() || !a.contains("type") || !a["type"].is_string() || !a.contains("name") ||
                !a["name"].is_string()) {
                ctx.error("expected an asset {\"type\": \"Name\", \"name\": \"...\", fields...}");
                continue;
            }
            const std::string typeName = a["type"].get<std::string>();
            const std::string name = a["name"].get<std::string>();
            const TypeInfo* type = TypeRegistry::instance().find(typeName);
            if (!type || type->kind != TypeKind::Asset || !type->create) {
                LoadContext::Scope t(ctx, "type");
                ctx.error("unknown data asset type \"" + typeName + "\"");
                continue;
            }
            // Names are unique across all types, not for each type, because a reference gives just
            // the name.
            if (!assetNames.insert(name).second) {
                LoadContext::Scope t(ctx, "name");
                ctx.error("another asset is already named \"" + name + "\"");
                continue;
            }
            auto object = type->create();
            object->setName(name);
            // The store takes ownership, and the raw pointer is kept for the second pass. The cast
            // down to Asset relies on the kind test above.
            auto* asset = static_cast<Asset*>(world.assets().Add(
                std::unique_ptr<Asset>(static_cast<Asset*>(object.release()))));
            assets.push_back({asset, &a, assetFileNames[f], i});
            // Kept so that Check can report on an asset by its place; the fourth entry of a file
            // is at "/assets/3".
            assetLocations_[asset] = {assetFileNames[f], "/assets/" + std::to_string(i)};
        }
    }

    // Built before any asset fields are read, so those fields can name a template.
    auto templates = buildTemplates(world);

    for (auto& a : assets) {
        // This context has no roots, so an "object" reference in an asset file finds nothing and
        // is reported.
        FileContext ctx(world, a.file, errors_, root_.string());
        LoadContext::Scope s(ctx, "assets");
        LoadContext::Scope e(ctx, a.index);
        NodeBuilder::ReadObjectFields(*a.asset, *a.json, ctx, {"type", "name"});
    }

    completeTemplates(world, *templates);

    // Comes after all reading, so OnEnable sees the assets and templates with their fields set.
    world.assets().EnableAll();
    // Hands over this very object, not a copy, so it has to stay alive at the same address while
    // the world builds scenes through it.
    world.scenes().setBuilder(this);
    return errors_.empty();
}

// Reads one asset's entry into an existing object; a null only means all its fields. Otherwise the
// keys outside only join the skipped ones: with keys type, name, damage and speed and only
// {speed}, just speed is read. Errors go to the caller's list and leave errors_ alone.
void Content::ReadAssetEntry(World& world, Object& target, const Json& entry, const std::string& file, size_t index,
                             const std::set<std::string>* only, std::vector<ContentError>& errors) const {
    FileContext ctx(world, file, errors, root_.string());
    LoadContext::Scope s(ctx, "assets");
    LoadContext::Scope e(ctx, index);
    std::set<std::string> skip{"type", "name"};
    if (only)
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!only->count(it.key())) skip.insert(it.key());
    NodeBuilder::ReadObjectFields(target, entry, ctx, std::move(skip));
}

// Builds all templates anew from texts, all or nothing. On success the new roots replace those at
// the same paths, and the old hierarchies are not destroyed here. On failure the store gets its
// former list back, the new roots are destroyed, and the reasons are added to errors.
bool Content::ReloadTemplates(World& world, const ContentTexts& texts, std::vector<ContentError>& errors) {
    const auto before = world.assets().templates();
    std::vector<ContentError> kept;
    // Sets the earlier errors aside, so that errors_ holds just this reload's while it runs.
    kept.swap(errors_);
    const auto keptTexts = texts_;
    texts_ = std::make_shared<const ContentTexts>(texts);
    world.MakeCurrent();
    auto set = buildTemplates(world);
    completeTemplates(world, *set);
    texts_ = keptTexts;
    // The second swap puts the earlier errors back in errors_ and leaves the reload's own in kept,
    // which being empty means success.
    kept.swap(errors_);
    if (kept.empty()) return true;
    // Back to the templates as they were; the new hierarchies go.
    for (const auto& [path, root] : world.assets().templates())
        if (auto old = before.find(path); old == before.end() || old->second != root) world.Destroy(root);
    // Put back only after the loop, which compares the store's present roots with the old ones to
    // find those that are new.
    world.assets().SetTemplates(before);
    errors.insert(errors.end(), kept.begin(), kept.end());
    return false;
}

// Fills one scene from its file. False means the scene had errors, but what could be built stays
// in it; only an unreadable file leaves it without objects.
bool Content::Build(World& world, Scene& scene) {
    // Built in place of every scene: a new start, where a reload's scene-wide changes land.
    if (beforeSceneStart_ && world.scenes().loadedScenes().empty()) beforeSceneStart_(world);
    const std::string& path = scene.path;
    // The parsed file is kept by path, so building the same scene again neither reads nor parses
    // it a second time. A file that fails is not kept and is tried again next time.
    auto cached = sceneCache_.find(path);
    if (cached == sceneCache_.end()) {
        Json j;
        // errors_ may already hold errors from earlier work; just those added from here on are
        // logged below.
        const size_t before = errors_.size();
        std::string why;
        const auto file = ResolveContentPath(root_, path, &why);
        if (!file) errors_.push_back({path, "", "the scene file " + why});
        if (!file || !readJson(root_ / path, j)) {
            for (size_t i = before; i < errors_.size(); ++i) log::Error(errors_[i].toString());
            return false;
        }
        cached = sceneCache_.emplace(path, std::move(j)).first;
    }
    const Json& json = cached->second;
    // A list of this scene's own, so the result does not depend on errors found before; it is
    // added to errors_ at the end.
    std::vector<ContentError> errors;
    FileContext ctx(world, path, errors, root_.string());
    // The file name without folder and extension: "scenes/Level1.json" gives "Level1".
    scene.name = std::filesystem::path(path).stem().string();
    if (!json.is_object() || !json.contains("objects") || !json["objects"].is_array()) {
        ctx.error("expected {\"objects\": [node, ...]}");
    } else {
        for (auto it = json.begin(); it != json.end(); ++it)
            if (it.key() != "objects") {
                LoadContext::Scope s(ctx, it.key());
                ctx.error("unknown key \"" + it.key() + "\" (a scene has only \"objects\")");
            }
        NodeBuilder builder(world, ctx, &scene);
        const Json& objects = json["objects"];
        for (size_t i = 0; i < objects.size(); ++i)
            if (GameObject* root = builder.build(objects[i], nullptr, {"objects", std::to_string(i)}))
                ctx.roots.push_back(root);
        // All roots are in ctx by now, so a field in the first object can refer to the last one.
        builder.readFields();
    }
    if (logSceneErrors_)
        for (auto& e : errors) log::Error(e.toString());
    errors_.insert(errors_.end(), errors.begin(), errors.end());
    return errors.empty();
}

// Loads everything into a World made for the purpose and builds each listed scene in it, one
// beside the other, then returns all the errors found. The caller's own world is not involved.
std::vector<ContentError> Content::Check(const std::filesystem::path& root, std::shared_ptr<const ContentTexts> texts) {
    World world;
    Content content(root, std::move(texts));
    // The errors are returned to the caller, so Build need not log those it finds in a scene as
    // well.
    content.logSceneErrors_ = false;
    content.Load(world);
    std::vector<ContentError> errors = content.errors();
    for (int i = 0; i < content.sceneCount(); ++i) {
        Scene* scene = world.scenes().CreateScene(content.scenes_[i]);
        scene->path = content.scenes_[i];
        scene->buildIndex = i;
        // Content's list keeps growing, so just its new tail is taken: with 3 errors before this
        // scene and 5 after it, entries 3 and 4 are added.
        const size_t before = content.errors_.size();
        {
            // The batch is open around Build to hold back waking, and the discard has to come
            // inside it, before the batch ends.
            World::WakeBatch batch(world);
            content.Build(world, *scene);
            internal::WorldAccess::DiscardPendingWake(world);  // checked, never run
        }
        errors.insert(errors.end(), content.errors_.begin() + before, content.errors_.end());
    }
    // The game's own checks see every scene at once, built and never woken.
    ContentReport report(world, content.assetLocations_, errors);
    RunContentChecks(world, report);
    for (ContentError& e : ContentWiring::Read(root).Problems()) errors.push_back(std::move(e));
    return errors;
}

}  // namespace sk
