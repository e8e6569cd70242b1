#include "engine/core/content.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/asset.h"
#include "engine/core/field_codec.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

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
    FileContext(World& world, std::string file, std::vector<ContentError>& errors)
        : LoadContext(std::move(file), errors), world_(world) {}

    std::vector<GameObject*> roots;  // the file's root objects
    bool singleRoot = false;         // a template: paths start below its one root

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
        for (auto& c : go->components())
            if (c->type().isA(*type)) return c.get();
        error = "object \"" + go->name() + "\" has no " + typeName;
        return nullptr;
    }

    int layer(const std::string& name) const override { return world_.layers().find(name); }

private:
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
                Transform* t = r->transform()->Find(path.substr(slash + 1));
                if (t) return t->gameObject();
            }
        return nullptr;
    }
    World& world_;
};

// A template placed inside another template: an object that is filled with a copy of the placed
// template once every template has its fields, innermost first.
struct NestedInstance {
    GameObject* object;
    std::string source;  // the placed template's path
    std::string file;
    std::vector<std::string> pointer;
    bool tagSet, layerSet;
};

struct PendingFields {
    Object* object;
    const Json* json;
    std::vector<std::string> pointer;  // steps from the file root to the component entry
};

// Builds object nodes; field values are read in a second pass, once every object of the
// file exists, so references may point forwards.
class NodeBuilder {
public:
    NodeBuilder(World& world, FileContext& ctx, Scene* scene) : world_(world), ctx_(ctx), scene_(scene) {}
    std::vector<PendingFields> pending;
    std::vector<NestedInstance> nested;  // templates placed by this template

    GameObject* build(const Json& node, Transform* parent, std::vector<std::string> pointer) {
        if (!node.is_object()) {
            error(pointer, "expected an object node, found " + JsonKindName(node));
            return nullptr;
        }
        static const std::set<std::string> keys{"name", "tag", "layer", "active", "position", "rotation",
                                                "scale", "components", "children", "instance"};
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!keys.count(it.key()))
                error(with(pointer, it.key()),
                      "unknown key \"" + it.key() +
                          "\" on an object (keys: name, tag, layer, active, position, rotation, scale, components, "
                          "children, instance)");
        GameObject* go = nullptr;
        if (node.contains("instance")) {
            go = instantiate(node, parent, pointer);
            if (!go) return nullptr;
        } else {
            go = world_.createObject(node.value("name", std::string("GameObject")), scene_);
            if (parent) go->transform()->SetParent(parent, false);
        }
        readObjectSettings(*go, node, pointer);
        if (node.contains("components")) {
            const Json& list = node["components"];
            auto cp = with(pointer, "components");
            if (!list.is_array()) error(cp, "expected a list of components, found " + JsonKindName(list));
            else
                for (size_t i = 0; i < list.size(); ++i) addComponent(*go, list[i], with(cp, std::to_string(i)));
        }
        if (node.contains("children")) {
            const Json& list = node["children"];
            auto cp = with(pointer, "children");
            if (!list.is_array()) error(cp, "expected a list of child objects, found " + JsonKindName(list));
            else
                for (size_t i = 0; i < list.size(); ++i) build(list[i], go->transform(), with(cp, std::to_string(i)));
        }
        return go;
    }

    void readFields() {
        for (PendingFields& p : pending) {
            if (!p.object->alive()) continue;
            std::vector<std::unique_ptr<LoadContext::Scope>> scopes;
            for (auto& step : p.pointer) scopes.push_back(std::make_unique<LoadContext::Scope>(ctx_, step));
            ReadObjectFields(*p.object, *p.json, ctx_, {"type"});
        }
    }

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
            const TypeInfo* owner = nullptr;
            for (const TypeInfo* t = &type; t && !owner; t = t->base)
                for (const FieldInfo& candidate : t->fields)
                    if (&candidate == f) owner = t;
            f->read(owner->fromObject(&object), it.value(), ctx);
        }
    }

private:
    static std::vector<std::string> with(std::vector<std::string> p, std::string step) {
        p.push_back(std::move(step));
        return p;
    }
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
        if (!scene_) {
            // Filled later, when the placed template is complete; until then an empty object
            // that the rest of this file may already refer to.
            GameObject* go = world_.createObject(path.substr(path.rfind('/') + 1), nullptr);
            if (parent) go->transform()->SetParent(parent, false);
            nested.push_back({go, path, ctx_.file(), ip, node.contains("tag"), node.contains("layer")});
            return go;
        }
        GameObject* proto = world_.assets().FindTemplate(path);
        if (!proto) {
            error(ip, "no template \"" + path + "\"");
            return nullptr;
        }
        GameObject* go = world_.Instantiate(proto, parent);
        if (node.contains("name")) go->setName(node["name"].is_string() ? node["name"].get<std::string>() : go->name());
        return go;
    }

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
            if (!tag.empty()) go.setTag(tag);
        }
        if (node.contains("layer")) {
            LoadContext::Scope s(ctx_, "layer");
            const Json& l = node["layer"];
            if (l.is_string()) {
                const int layer = ctx_.layer(l.get<std::string>());
                if (layer < 0) ctx_.error("unknown layer " + l.dump() + " (layers are named in build.json)");
                else go.setLayer(layer);
            } else if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < 32) {
                go.setLayer(l.get<int>());
            } else {
                ctx_.error("expected a layer name, found " + JsonKindName(l));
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

    void addComponent(GameObject& go, const Json& entry, const std::vector<std::string>& pointer) {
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
        if (!type->create) {
            error(with(pointer, "type"), "component type \"" + typeName + "\" is abstract");
            return;
        }
        Component* c = go.AddComponent(*type);
        pending.push_back({c, &entry, pointer});
    }

    World& world_;
    FileContext& ctx_;
    Scene* scene_;
};

bool ContainsAny(const GameObject* root, const std::set<const GameObject*>& objects) {
    if (objects.count(root)) return true;
    for (const Transform* child : root->transform()->children())
        if (ContainsAny(child->gameObject(), objects)) return true;
    return false;
}

// Fills each placed template once the template it places is complete itself, innermost first;
// what is left over places itself, directly or round a loop.
void FillNestedTemplates(World& world, std::vector<NestedInstance>& nested, std::vector<ContentError>& errors) {
    std::set<const GameObject*> unfilled;
    for (const NestedInstance& n : nested) unfilled.insert(n.object);
    std::vector<bool> done(nested.size(), false);
    for (bool progress = true; progress;) {
        progress = false;
        for (size_t i = 0; i < nested.size(); ++i) {
            if (done[i]) continue;
            const NestedInstance& n = nested[i];
            const GameObject* source = world.assets().FindTemplate(n.source);
            if (!source || !ContainsAny(source, unfilled)) {
                if (source) {
                    const std::string tag = n.object->tag();
                    const int layer = n.object->layer();
                    world.FillFromTemplate(n.object, source);
                    n.object->setTag(n.tagSet ? tag : source->tag());
                    n.object->setLayer(n.layerSet ? layer : source->layer());
                } else {
                    std::string pointer;
                    for (auto& step : n.pointer) pointer += "/" + step;
                    errors.push_back({n.file, pointer, "no template \"" + n.source + "\""});
                }
                unfilled.erase(n.object);
                done[i] = true;
                progress = true;
            }
        }
    }
    for (size_t i = 0; i < nested.size(); ++i)
        if (!done[i]) {
            std::string pointer;
            for (auto& step : nested[i].pointer) pointer += "/" + step;
            errors.push_back({nested[i].file, pointer,
                              "template \"" + nested[i].source + "\" places itself, directly or through others"});
        }
}

}  // namespace

Content::Content(std::filesystem::path root) : root_(std::move(root)) {}

std::string Content::relative(const std::filesystem::path& file) const {
    return std::filesystem::relative(file, root_).generic_string();
}

bool Content::readJson(const std::filesystem::path& file, Json& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors_.push_back({relative(file), "", "cannot read the file"});
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        out = Json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        errors_.push_back({relative(file), "", std::string("not valid JSON: ") + e.what()});
        return false;
    }
    return true;
}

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
        FieldCodec<std::vector<std::string>>::read(scenes_, build.value("scenes", Json::array()), ctx);
        if (scenes_.empty()) ctx.error("the build lists no scenes");
        for (size_t i = 0; i < scenes_.size(); ++i)
            if (!std::filesystem::exists(root_ / scenes_[i])) {
                LoadContext::Scope e(ctx, i);
                ctx.error("scene file \"" + scenes_[i] + "\" does not exist");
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

bool Content::Load(World& world) {
    errors_.clear();
    world.MakeCurrent();
    readBuildSettings(world);

    // Files in a stable order, so errors and objects come out the same every run.
    auto jsonFiles = [&](const std::filesystem::path& dir) {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(dir))
            for (auto& e : std::filesystem::recursive_directory_iterator(dir))
                if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return files;
    };

    // Assets: create every one first, so assets and templates can refer to each other.
    struct AssetEntry {
        Asset* asset;
        const Json* json;
        std::string file;
        size_t index;
    };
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
        FileContext ctx(world, assetFileNames[f], errors_);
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
            if (!assetNames.insert(name).second) {
                LoadContext::Scope t(ctx, "name");
                ctx.error("another asset is already named \"" + name + "\"");
                continue;
            }
            auto object = type->create();
            object->setName(name);
            auto* asset = static_cast<Asset*>(world.assets().Add(
                std::unique_ptr<Asset>(static_cast<Asset*>(object.release()))));
            assets.push_back({asset, &a, assetFileNames[f], i});
        }
    }

    // Templates: build every hierarchy, then read the fields of all of them.
    struct TemplateFile {
        std::unique_ptr<FileContext> ctx;
        std::unique_ptr<NodeBuilder> builder;
    };
    std::vector<Json> templateJson;
    std::vector<std::filesystem::path> templatePaths;
    for (auto& file : jsonFiles(root_ / "templates")) {
        Json j;
        if (readJson(file, j)) {
            templateJson.push_back(std::move(j));
            templatePaths.push_back(file);
        }
    }
    std::vector<TemplateFile> templates;
    for (size_t i = 0; i < templateJson.size(); ++i) {
        TemplateFile t;
        t.ctx = std::make_unique<FileContext>(world, relative(templatePaths[i]), errors_);
        t.ctx->singleRoot = true;
        t.builder = std::make_unique<NodeBuilder>(world, *t.ctx, nullptr);
        if (GameObject* root = t.builder->build(templateJson[i], nullptr, {})) {
            t.ctx->roots.push_back(root);
            std::string path = std::filesystem::relative(templatePaths[i], root_ / "templates").generic_string();
            path = path.substr(0, path.size() - 5);  // without ".json"
            world.assets().AddTemplate(path, root);
        }
        templates.push_back(std::move(t));
    }

    for (auto& a : assets) {
        FileContext ctx(world, a.file, errors_);
        LoadContext::Scope s(ctx, "assets");
        LoadContext::Scope e(ctx, a.index);
        NodeBuilder::ReadObjectFields(*a.asset, *a.json, ctx, {"type", "name"});
    }
    for (auto& t : templates) t.builder->readFields();
    std::vector<NestedInstance> nested;
    for (auto& t : templates) nested.insert(nested.end(), t.builder->nested.begin(), t.builder->nested.end());
    FillNestedTemplates(world, nested, errors_);

    world.assets().EnableAll();
    world.scenes().setBuilder(this);
    return errors_.empty();
}

bool Content::Build(World& world, Scene& scene) {
    const std::string& path = scene.path;
    auto cached = sceneCache_.find(path);
    if (cached == sceneCache_.end()) {
        Json j;
        const size_t before = errors_.size();
        if (!readJson(root_ / path, j)) {
            for (size_t i = before; i < errors_.size(); ++i) log::Error(errors_[i].toString());
            return false;
        }
        cached = sceneCache_.emplace(path, std::move(j)).first;
    }
    const Json& json = cached->second;
    std::vector<ContentError> errors;
    FileContext ctx(world, path, errors);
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
        builder.readFields();
    }
    if (logSceneErrors_)
        for (auto& e : errors) log::Error(e.toString());
    errors_.insert(errors_.end(), errors.begin(), errors.end());
    return errors.empty();
}

std::vector<ContentError> Content::Check(const std::filesystem::path& root) {
    World world;
    Content content(root);
    content.logSceneErrors_ = false;
    content.Load(world);
    std::vector<ContentError> errors = content.errors();
    for (int i = 0; i < content.sceneCount(); ++i) {
        Scene* scene = world.scenes().CreateScene(content.scenes_[i]);
        scene->path = content.scenes_[i];
        scene->buildIndex = i;
        const size_t before = content.errors_.size();
        {
            World::WakeBatch batch(world);
            content.Build(world, *scene);
            world.discardPendingWake();  // checked, never run
        }
        errors.insert(errors.end(), content.errors_.begin() + before, content.errors_.end());
    }
    return errors;
}

}  // namespace sk
