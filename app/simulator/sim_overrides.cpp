/*
 * Turns texts such as Asset.field=value into writes on the reflected fields of loaded assets.
 * ParseOverride splits one text into its three parts. ApplyOverrides then takes the whole list
 * through separate passes: find the asset and field, try the value on a scratch object, write it
 * to the asset, and enable the changed assets again. The Target list carries what was found from
 * pass to pass, and OverrideContext answers the references that a value may hold.
 */
#include "app/simulator/sim_overrides.h"

#include <algorithm>

#include "engine/core/asset.h"
#include "engine/core/asset_store.h"
#include "engine/core/json.h"
#include "engine/core/load_context.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace skyknock::sim {

namespace {

// Values given on the command line may refer to other assets, never to scene objects.
class OverrideContext : public sk::LoadContext {
public:
    OverrideContext(sk::World& world, std::vector<sk::ContentError>& errors)
        : LoadContext("--set", errors), world_(world) {}
    sk::Object* resolve(const sk::Json& ref, std::string& error) override {
        // The type and the key are tested before ref["asset"] is read, since indexing a const JSON
        // object needs the key to be there. The size test turns down an object with further keys
        // beside it.
        if (!ref.is_object() || !ref.contains("asset") || !ref["asset"].is_string() || ref.size() != 1) {
            error = "an override can only refer to an asset: {\"asset\": name}";
            return nullptr;
        }
        const std::string name = ref["asset"].get<std::string>();
        sk::Object* found = world_.assets().Find(name);
        if (!found) error = "no asset named \"" + name + "\"";
        return found;
    }
    int layer(const std::string&) const override { return -1; }

private:
    sk::World& world_;
};

// One override after lookup. Target i belongs to overrides[i], which the later passes rely on for
// their messages. owner is the type reported along with the field, and its fromObject gives the
// pointer that field->read works on.
struct Target {
    sk::Asset* asset = nullptr;
    const sk::FieldInfo* field = nullptr;
    const sk::TypeInfo* owner = nullptr;
    sk::Json value;
};

std::string FieldList(const sk::TypeInfo& type) {
    std::string list;
    type.forEachField([&](const sk::FieldInfo& f, const sk::TypeInfo&) { list += (list.empty() ? "" : ", ") + f.name; });
    return list.empty() ? "(none)" : list;
}

}  // namespace

bool ParseOverride(const std::string& text, Override& out, std::string* error) {
    const size_t eq = text.find('=');
    const size_t dot = text.find('.');
    // Both marks are searched from the left, so A.b=0.5 splits at its first dot and keeps 0.5
    // whole. A=0.5 fails because its only dot lies behind the equals sign; an empty asset or field
    // name fails too.
    if (eq == std::string::npos || dot == std::string::npos || dot > eq || dot == 0 || dot + 1 == eq) {
        if (error) *error = "'" + text + "' is not Asset.field=value (for example Gun_Settings.bulletDamage=12)";
        return false;
    }
    out.asset = text.substr(0, dot);
    out.field = text.substr(dot + 1, eq - dot - 1);
    out.value = text.substr(eq + 1);
    // out already holds the asset and field at this point, so a caller must not use it after a
    // false return.
    if (out.value.empty()) {
        if (error) *error = "'" + text + "' gives no value after '='";
        return false;
    }
    return true;
}

bool ApplyOverrides(sk::World& world, const std::vector<Override>& overrides, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    std::vector<Target> targets;
    for (const Override& o : overrides) {
        Target t;
        t.asset = world.assets().Find(o.asset);
        if (!t.asset) return fail("--set " + o.asset + "." + o.field + ": no data asset named \"" + o.asset + "\"");
        t.asset->type().forEachField([&](const sk::FieldInfo& f, const sk::TypeInfo& owner) {
            if (f.name == o.field) t.field = &f, t.owner = &owner;
        });
        if (!t.field || !t.field->read)
            return fail("--set " + o.asset + "." + o.field + ": " + t.asset->type().name + " \"" + o.asset +
                        "\" has no field \"" + o.field + "\" (fields: " + FieldList(t.asset->type()) + ")");
        // A bare word is a string, so names need no quotes on the command line.
        t.value = sk::Json::parse(o.value, nullptr, false);
        if (t.value.is_discarded()) t.value = o.value;
        targets.push_back(std::move(t));
    }
    // Each value is tried on a scratch copy's field first, so a bad value leaves the asset as it was.
    for (size_t i = 0; i < targets.size(); ++i) {
        const Target& t = targets[i];
        std::vector<sk::ContentError> errors;
        OverrideContext ctx(world, errors);
        // Every override gets a new scratch object, so two values for one asset are tried apart
        // from each other.
        auto scratch = t.asset->type().create ? t.asset->type().create() : nullptr;
        if (scratch) {
            t.field->read(t.owner->fromObject(scratch.get()), t.value, ctx);
            if (!errors.empty())
                return fail("--set " + overrides[i].asset + "." + overrides[i].field + "=" + overrides[i].value + ": " +
                            errors.front().message + " (the field is " + t.field->typeName + ")");
        }
    }
    for (size_t i = 0; i < targets.size(); ++i) {
        const Target& t = targets[i];
        std::vector<sk::ContentError> errors;
        OverrideContext ctx(world, errors);
        // Writes follow the order of the list, so when a field is named twice the later value
        // stays.
        t.field->read(t.owner->fromObject(t.asset), t.value, ctx);
        if (!errors.empty())
            return fail("--set " + overrides[i].asset + "." + overrides[i].field + "=" + overrides[i].value + ": " +
                        errors.front().message + " (the field is " + t.field->typeName + ")");
    }
    // Assets work out what they derive from their fields (a curve's table of levels) when they
    // are enabled after loading; enable the changed ones again, once each, as if loaded so.
    std::vector<sk::Asset*> changed;
    for (const Target& t : targets)
        if (std::find(changed.begin(), changed.end(), t.asset) == changed.end()) changed.push_back(t.asset);
    // This waits for the last write, so an asset with two overridden fields is enabled with both
    // new values in place.
    for (sk::Asset* asset : changed) asset->OnEnable();
    return true;
}

}  // namespace skyknock::sim
