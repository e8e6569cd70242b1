#include "app/inspector/field_edit.h"

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/asset_store.h"
#include "engine/core/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/load_context.h"
#include "engine/core/number_text.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace skyknock::inspector {

namespace {

// References typed into the inspector name what is live: assets, templates and the objects of
// the loaded scenes, by their path from a root object.
class LiveContext : public sk::LoadContext {
public:
    LiveContext(sk::World& world, std::vector<sk::ContentError>& errors) : LoadContext("inspector", errors), world_(world) {}

    sk::Object* resolve(const sk::Json& ref, std::string& error) override {
        if (!ref.is_object() || ref.size() == 0 || ref.size() > 2) return fail(error, ref);
        for (auto it = ref.begin(); it != ref.end(); ++it)
            if (!it.value().is_string() ||
                (it.key() != "asset" && it.key() != "template" && it.key() != "object" && it.key() != "component"))
                return fail(error, ref);
        if (ref.contains("asset")) {
            if (ref.size() != 1) return fail(error, ref);
            const std::string name = ref["asset"].get<std::string>();
            sk::Object* found = world_.assets().Find(name);
            if (!found) error = "no asset named \"" + name + "\"";
            return found;
        }
        sk::GameObject* object = nullptr;
        if (ref.contains("template")) {
            const std::string path = ref["template"].get<std::string>();
            object = world_.assets().FindTemplate(path);
            if (!object) error = "no template \"" + path + "\"";
        } else if (ref.contains("object")) {
            const std::string path = ref["object"].get<std::string>();
            object = findInScenes(path);
            if (!object) error = "no object at path \"" + path + "\" in the loaded scenes";
        } else {
            return fail(error, ref);
        }
        if (!object || !ref.contains("component")) return object;
        const std::string typeName = ref["component"].get<std::string>();
        const sk::TypeInfo* type = sk::TypeRegistry::instance().find(typeName);
        if (type)
            for (const auto& c : object->components())
                if (c->type().isA(*type)) return c.get();
        error = "object \"" + object->name() + "\" has no " + typeName;
        return nullptr;
    }

    int layer(const std::string& name) const override { return world_.layers().find(name); }

private:
    static sk::Object* fail(std::string& error, const sk::Json& ref) {
        error = "expected a reference {\"asset\": name}, {\"template\": path} or {\"object\": path} "
                "(with an optional \"component\"), found " + ref.dump();
        return nullptr;
    }

    sk::GameObject* findInScenes(const std::string& path) const {
        const size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        for (const auto& o : world_.objects()) {
            if (o->isPrototype() || o->destroyRequested() || o->transform()->parent() || o->name() != first) continue;
            if (slash == std::string::npos) return o.get();
            if (sk::Transform* t = o->transform()->Find(path.substr(slash + 1))) return t->gameObject();
        }
        return nullptr;
    }

    sk::World& world_;
};

// An asset works out what it derives from its fields when it is enabled (a curve's table of
// levels): after an edit it is enabled again as a content reload does it, with its run state
// (values, unlocks: FieldInfo::runState) set aside first and put back after.
void enableAgain(sk::Asset& asset) {
    const sk::TypeInfo& type = asset.type();
    std::unique_ptr<sk::Object> kept = type.create ? type.create() : nullptr;
    if (!kept) return;
    sk::CloneContext sameObjects;
    const auto copyRunState = [&](sk::Object& to, sk::Object& from) {
        type.forEachField([&](const sk::FieldInfo& f, const sk::TypeInfo& owner) {
            if (f.runState) f.copy(owner.fromObject(&to), owner.fromObject(&from), sameObjects);
        });
    };
    copyRunState(*kept, asset);
    asset.OnEnable();
    copyRunState(asset, *kept);
}

}  // namespace

LiveField FindField(sk::Object& target, const std::string& name) {
    LiveField found;
    target.type().forEachField([&](const sk::FieldInfo& f, const sk::TypeInfo& owner) {
        if (f.name == name) found = LiveField{&target, &owner, &f};
    });
    return found;
}

sk::Json FieldValue(const LiveField& f) { return f.field->write(f.owner->fromObject(f.target)); }

std::string ValueText(const sk::Json& value) {
    if (value.is_number_float()) {
        const double d = value.get<double>();
        char text[32];
        // Float fields are written through a double: the float's own shortest text reads back
        // as the same float.
        const float f = static_cast<float>(d);
        char* end = static_cast<double>(f) == d ? sk::ShortestText(text, f) : sk::ShortestText(text, d);
        return std::string(text, end);
    }
    if (value.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < value.size(); ++i) out += (i ? ", " : "") + ValueText(value[i]);
        return out + "]";
    }
    if (value.is_object()) {
        std::string out = "{";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it, first = false)
            out += (first ? "" : ", ") + sk::Json(it.key()).dump() + ": " + ValueText(it.value());
        return out + "}";
    }
    return value.dump();
}

bool EditField(sk::World& world, const LiveField& f, const sk::Json& value, std::string& error) {
    void* self = f.owner->fromObject(f.target);
    // Some readers fill a list or a record as they go; a refused value must leave the old one,
    // so the field is kept aside on a blank object of the same type first (a plain member copy).
    std::unique_ptr<sk::Object> keep = f.target->type().create ? f.target->type().create() : nullptr;
    sk::CloneContext sameObjects;
    if (keep) f.field->copy(f.owner->fromObject(keep.get()), self, sameObjects);
    std::vector<sk::ContentError> errors;
    LiveContext ctx(world, errors);
    f.field->read(self, value, ctx);
    if (errors.empty()) {
        if (auto* asset = dynamic_cast<sk::Asset*>(f.target)) enableAgain(*asset);
        return true;
    }
    if (keep) f.field->copy(self, f.owner->fromObject(keep.get()), sameObjects);
    error = errors.front().message;
    if (!errors.front().pointer.empty()) error = errors.front().pointer + ": " + error;
    return false;
}

bool EditFieldFromText(sk::World& world, const LiveField& f, const std::string& text, std::string& error) {
    sk::Json value;
    sk::JsonParseError parseError;
    if (!sk::ParseJson(text, value, parseError)) {
        // A bare word is a string, so a name or an enum's value needs no quotes; what starts
        // like JSON and is not is a slip to point out, not a string to set.
        const size_t first = text.find_first_not_of(" \t");
        if (first != std::string::npos && std::string_view("[{\"-0123456789").find(text[first]) != std::string_view::npos) {
            error = "not valid JSON: " + parseError.message;
            return false;
        }
        value = text;
    }
    return EditField(world, f, value, error);
}

}  // namespace skyknock::inspector
