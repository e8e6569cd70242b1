/*
 * Works out from the content's JSON, without building any object, which events are raised where
 * and who answers them. Reader indexes assets, templates and scenes into flat lists, picks out the
 * event assets, and then scans the lists for raisers, listeners and the calls listeners make. The
 * scan must come last, because it looks up events, assets and placed templates in the finished
 * indexes. Event kinds and by-name raisers come from process-wide registries, which must be filled
 * before reading. ContentWiring keeps the result and derives problems, warnings and printed text
 * from it.
 */
#include "engine/core/content_wiring.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "engine/core/content_path.h"
#include "engine/core/file_read.h"
#include "engine/core/json.h"
#include "engine/core/reflection.h"

namespace sk {

namespace {

// Created on first use, so registering from static initialisers works in whatever order the source
// files are initialised.
std::vector<EventKind>& kinds() {
    static std::vector<EventKind> all;
    return all;
}

struct NamedRaiser {
    std::string event;
    // A function rather than a reference: it is called only while content is read, so the type
    // need not be ready at registration.
    const TypeInfo& (*raiser)();
};

std::vector<NamedRaiser>& namedRaisers() {
    static std::vector<NamedRaiser> all;
    return all;
}

// An empty side adds no slash: join("", "Door") gives "Door", which matters because a template's
// root has the empty path.
std::string join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + "/" + b;
}

std::string step(const std::string& pointer, const std::string& key) { return pointer + "/" + key; }
std::string step(const std::string& pointer, size_t index) { return pointer + "/" + std::to_string(index); }

// A component or asset entry as a file declares it.
struct Entry {
    // Null when the registry does not know the type the file names; such entries are kept, and
    // users must test for it.
    const TypeInfo* type;
    // Points into the JSON held by Reader's files_, and is valid only as long as that is.
    const Json* json;
    std::string file;
    std::string pointer;
    std::string object;  // object path in the file, or "asset Name"
};

struct FileIndex {
    Json json;
    // Indexes into entries_ rather than pointers, since that vector still grows while files are
    // indexed.
    std::map<std::string, std::vector<size_t>> componentsAt;  // object path -> entries
    std::map<std::string, std::string> instanceAt;           // object path -> placed template
};

bool isResponse(const Json& j) { return j.is_object() && j.contains("target") && j.contains("call"); }

// An object counts as an asset reference only when "asset" is its single key and holds a string.
// The result points into `j`.
const Json* assetRef(const Json& j) {
    if (j.is_object() && j.size() == 1 && j.contains("asset") && j["asset"].is_string()) return &j["asset"];
    return nullptr;
}

// Meant for one use: Read moves the events out at the end, and missingNamed is collected from the
// object afterwards.
class Reader {
public:
    explicit Reader(std::filesystem::path root) : root_(std::move(root)) {}

    std::vector<EventWiring> Read() {
        readFolder("assets", [&](const std::string& file, FileIndex& f) { indexAssets(file, f); });
        // A template's root gets the empty path, so paths inside a template leave out the root's
        // name. Scene objects start with their own name instead, as in "Door/Hinge".
        readFolder("templates", [&](const std::string& file, FileIndex& f) { indexNode(file, f, f.json, "", ""); });
        readFolder("scenes", [&](const std::string& file, FileIndex& f) {
            if (!f.json.is_object() || !f.json.contains("objects") || !f.json["objects"].is_array()) return;
            const Json& objects = f.json["objects"];
            for (size_t i = 0; i < objects.size(); ++i)
                indexNode(file, f, objects[i], nodeName(objects[i]), step("/objects", i));
        });
        for (const EventKind& kind : kinds())
            for (const Entry& e : assets_)
                if (e.type && e.type->isA(kind.event())) {
                    EventWiring w;
                    // "asset " is six characters long, so this leaves the bare name.
                    w.name = e.object.substr(6);  // "asset Name"
                    w.type = e.type->name;
                    w.declared = {e.file, e.pointer};
                    eventIndex_[w.name] = events_.size();
                    events_.push_back(std::move(w));
                }
        // Pointers are compared as text, so within a file "/assets/10" comes before "/assets/2".
        // The order is the same on each run, though not that of the list.
        std::sort(events_.begin(), events_.end(), [](const EventWiring& a, const EventWiring& b) {
            return std::tie(a.declared.file, a.declared.pointer) < std::tie(b.declared.file, b.declared.pointer);
        });
        // Sorting moved the events, so the positions are taken again. From here on events_ keeps
        // its size and order, and the indexes stay valid.
        eventIndex_.clear();
        for (size_t i = 0; i < events_.size(); ++i) eventIndex_[events_[i].name] = i;

        for (const NamedRaiser& named : namedRaisers())
            for (const Entry& e : entries_) {
                // isA lets derived component types count as raisers too.
                if (!e.type || !e.type->isA(named.raiser())) continue;
                const std::string by = e.type->name + " (finds it by name)";
                if (auto it = eventIndex_.find(named.event); it != eventIndex_.end())
                    events_[it->second].raisers.push_back({named.event, by, e.object, {e.file, e.pointer}});
                else
                    missingNamed.push_back({e.file, e.pointer, e.type->name + " raises the event \"" + named.event +
                                                                   "\" by name, and no event asset has that name"});
            }
        for (const Entry& e : entries_) scanEntry(e);
        // What an event asset raises is recorded twice: if event A has a field naming event B,
        // then B is a follow-up of A, and A's field is a raiser of B. Other assets are recorded
        // only as raisers.
        for (const Entry& e : assets_) {
            const std::vector<RaisedEvent> raised = raisesOf(e);
            if (auto it = eventIndex_.find(e.object.substr(6)); it != eventIndex_.end() && isEvent(e.object.substr(6)))
                events_[it->second].followUps.insert(events_[it->second].followUps.end(), raised.begin(), raised.end());
            // at() finds an entry each time, because raisesOf returns only names that passed
            // isEvent.
            for (const RaisedEvent& r : raised) events_[eventIndex_.at(r.event)].raisers.push_back(r);
        }
        return std::move(events_);
    }

private:
    template <class Fn>
    void readFolder(const std::string& folder, Fn index) {
        const auto dir = root_ / folder;
        if (!std::filesystem::is_directory(dir)) return;
        // The files the loader reads, and only those: a link that leads out of the content is
        // not followed, and a file is read only as a regular file of a bounded size (the
        // loader reports the others).
        const bool linkedFolder = std::filesystem::is_symlink(dir);
        std::vector<std::filesystem::path> paths;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            // The recursive iterator does not enter linked subfolders by default, so a path needs
            // resolving only when the file is a link or the start folder itself is one.
            if ((linkedFolder || e.is_symlink()) &&
                !ResolveContentPath(root_, e.path().lexically_relative(root_), nullptr))
                continue;
            paths.push_back(e.path());
        }
        // Directory order is unspecified; sorting makes the indexes, and with them the output,
        // repeatable.
        std::sort(paths.begin(), paths.end());
        for (const auto& p : paths) {
            const auto text = ReadRegularFile(p, kMaxContentFileBytes);
            if (!text) continue;
            FileIndex f;
            JsonParseError error;
            if (!ParseJson(*text, f.json, error, {.ignoreComments = true})) continue;
            const std::string file = p.lexically_relative(root_).generic_string();
            // Indexed only after the move into files_, because entries keep pointers into this
            // JSON. A std::map does not move its elements when others are added.
            auto& slot = files_[file];
            slot = std::move(f);
            index(file, slot);
        }
    }

    // The name given in the file wins; otherwise a placed template lends the last part of its
    // path, so "props/Door" gives "Door". Without a slash, rfind returns npos, adding 1 wraps to
    // 0, and the whole string is used.
    static std::string nodeName(const Json& node) {
        if (node.is_object() && node.contains("name") && node["name"].is_string()) return node["name"].get<std::string>();
        if (node.is_object() && node.contains("instance") && node["instance"].is_string()) {
            const std::string t = node["instance"].get<std::string>();
            return t.substr(t.rfind('/') + 1);
        }
        return "GameObject";
    }

    void indexAssets(const std::string& file, FileIndex& f) {
        if (!f.json.is_object() || !f.json.contains("assets") || !f.json["assets"].is_array()) return;
        const Json& list = f.json["assets"];
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& a = list[i];
            if (!a.is_object() || !a.contains("type") || !a["type"].is_string() || !a.contains("name") ||
                !a["name"].is_string())
                continue;
            const std::string name = a["name"].get<std::string>();
            // When a name is declared twice, the later entry is the one found by name.
            assetByName_[name] = assets_.size();
            assets_.push_back({TypeRegistry::instance().find(a["type"].get<std::string>()), &a, file, step("/assets", i),
                               "asset " + name});
        }
    }

    // `path` names the object the components belong to, while `pointer` names the spot in the
    // file; under overrides the two differ.
    void indexComponents(const std::string& file, FileIndex& f, const Json& holder, const std::string& path,
                         const std::string& pointer) {
        if (!holder.contains("components") || !holder["components"].is_array()) return;
        const Json& list = holder["components"];
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& c = list[i];
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
            // Taken before the push, so the size is the index the new entry will get.
            f.componentsAt[path].push_back(entries_.size());
            entries_.push_back({TypeRegistry::instance().find(c["type"].get<std::string>()), &c, file,
                                step(step(pointer, "components"), i), path});
        }
    }

    void indexChildren(const std::string& file, FileIndex& f, const Json& holder, const std::string& path,
                       const std::string& pointer) {
        if (!holder.contains("children") || !holder["children"].is_array()) return;
        const Json& list = holder["children"];
        for (size_t i = 0; i < list.size(); ++i)
            indexNode(file, f, list[i], join(path, nodeName(list[i])), step(step(pointer, "children"), i));
    }

    // Indexes one node and, through indexChildren, everything below it. `path` already includes
    // the node's own name.
    void indexNode(const std::string& file, FileIndex& f, const Json& node, const std::string& path,
                   const std::string& pointer) {
        if (!node.is_object()) return;
        if (node.contains("instance") && node["instance"].is_string()) f.instanceAt[path] = node["instance"].get<std::string>();
        indexComponents(file, f, node, path, pointer);
        indexChildren(file, f, node, path, pointer);
        if (node.contains("overrides") && node["overrides"].is_array()) {
            const Json& list = node["overrides"];
            for (size_t i = 0; i < list.size(); ++i) {
                const Json& o = list[i];
                if (!o.is_object() || !o.contains("path") || !o["path"].is_string()) continue;
                // An override's path is relative to the placed node. On a node "Door", an override
                // for "Hinge" files its components under "Door/Hinge", with a pointer such as
                // "/objects/0/overrides/0/components/0". An empty path means the placed node
                // itself.
                const std::string at = join(path, o["path"].get<std::string>());
                const std::string op = step(step(pointer, "overrides"), i);
                indexComponents(file, f, o, at, op);
                indexChildren(file, f, o, at, op);
            }
        }
    }

    // The entries that make up the object at `path` in `file`: the file's own first, then those
    // of the template the path lies in (for the fields the file leaves alone).
    std::vector<const Entry*> entriesAt(const std::string& file, const std::string& path, int depth = 0) const {
        std::vector<const Entry*> out;
        auto f = files_.find(file);
        // The depth limit ends the search when templates place each other in a circle.
        if (f == files_.end() || depth > 16) return out;
        if (auto it = f->second.componentsAt.find(path); it != f->second.componentsAt.end())
            for (size_t i : it->second) out.push_back(&entries_[i]);
        // The deepest placed template that holds the path.
        std::string prefix = path;
        // Shortens the path from the end until a placed template is found. For "Arena/Door/Hinge"
        // with "props/Door" placed at "Arena/Door", the second try matches, the rest is "Hinge",
        // and the search goes on in templates/props/Door.json at "Hinge".
        while (true) {
            if (auto it = f->second.instanceAt.find(prefix); it != f->second.instanceAt.end()) {
                const std::string rest = prefix.size() == path.size() ? "" : path.substr(prefix.empty() ? 0 : prefix.size() + 1);
                for (const Entry* e : entriesAt("templates/" + it->second + ".json", rest, depth + 1)) out.push_back(e);
                // Only the deepest one is followed here; a template nested inside it is found by
                // the recursive call.
                break;
            }
            if (prefix.empty()) break;
            const size_t slash = prefix.rfind('/');
            prefix = slash == std::string::npos ? "" : prefix.substr(0, slash);
        }
        return out;
    }

    bool isEvent(const std::string& name) const { return eventIndex_.count(name) > 0; }

    // Checks the field against every registered kind, because one component type may be a listener
    // of several.
    static bool isListenerEventField(const Entry& e, const std::string& key) {
        if (!e.type) return false;
        for (const EventKind& k : kinds())
            if (e.type->isA(k.listener()) && key == k.eventField) return true;
        return false;
    }

    // Falls back to the type text in the file. Both index functions accept only entries whose
    // "type" is a string, so the read cannot fail.
    std::string typeName(const Entry& e) const { return e.type ? e.type->name : (*e.json)["type"].get<std::string>(); }

    // What an entry raises: its fields that name an event (code raises them), and its responses
    // that call an event's Raise. A listener's own event field is what it answers, not raises.
    std::vector<RaisedEvent> raisesOf(const Entry& e) const {
        std::vector<RaisedEvent> out;
        for (auto it = e.json->begin(); it != e.json->end(); ++it) {
            // An asset's "name" is its identity, but on a component "name" is a field like the
            // others and is scanned.
            if (it.key() == "type" || (e.object.rfind("asset ", 0) == 0 && it.key() == "name")) continue;
            if (isListenerEventField(e, it.key())) continue;
            scan(e, it.key(), it.value(), step(e.pointer, it.key()), out);
        }
        return out;
    }

    // Walks down into arrays and objects. `field` stays the entry's top-level field, for the text
    // shown to the user, while `pointer` grows to the exact place.
    void scan(const Entry& e, const std::string& field, const Json& v, const std::string& pointer,
              std::vector<RaisedEvent>& out) const {
        if (isResponse(v)) {
            const Json* target = assetRef(v["target"]);
            const std::string call = v["call"].is_string() ? v["call"].get<std::string>() : "";
            // Goes by the start of the call, so "Raise" and "Raise(3)" both count. A different
            // call on an event asset raises nothing, and the response is not searched further.
            if (target && isEvent(target->get<std::string>()) && call.rfind("Raise", 0) == 0)
                out.push_back({target->get<std::string>(), typeName(e) + "." + field + ": " + call, e.object, {e.file, pointer}});
            return;
        }
        if (const Json* name = assetRef(v)) {
            if (isEvent(name->get<std::string>()))
                out.push_back({name->get<std::string>(), typeName(e) + "." + field, e.object, {e.file, pointer}});
            return;
        }
        if (v.is_array())
            for (size_t i = 0; i < v.size(); ++i) scan(e, field, v[i], step(pointer, i), out);
        else if (v.is_object())
            for (auto it = v.begin(); it != v.end(); ++it) scan(e, field, it.value(), step(pointer, it.key()), out);
    }

    // The events a response's target raises: an event asset it raises itself, or the raising
    // fields and responses of the asset or the object's components that have the called operation.
    WiringCall resolveCall(const Entry& listener, const Json& response, const std::string& pointer) const {
        WiringCall call;
        call.at = {listener.file, pointer};
        call.call = response["call"].is_string() ? response["call"].get<std::string>() : "";
        const Json& target = response["target"];
        if (const Json* name = assetRef(target)) {
            const std::string asset = name->get<std::string>();
            call.target = "asset " + asset;
            // Calling Raise on an event leads to that event alone. In the other asset case the
            // called operation cannot be followed into code, so everything that asset's fields can
            // raise is listed.
            if (isEvent(asset) && call.call.rfind("Raise", 0) == 0) {
                call.raises.push_back({asset, call.call, call.target, call.at});
            } else if (auto it = assetByName_.find(asset); it != assetByName_.end()) {
                call.raises = raisesOf(assets_[it->second]);
            }
            return call;
        }
        // Without a usable object the call is returned with its text and place but no target and
        // no raised events.
        if (!target.is_object() || !target.contains("object") || !target["object"].is_string()) return call;
        call.target = target["object"].get<std::string>();
        const TypeInfo* wanted = target.contains("component") && target["component"].is_string()
                                     ? TypeRegistry::instance().find(target["component"].get<std::string>())
                                     : nullptr;
        // Drops the arguments: "Open(true)" becomes "Open". With no bracket the whole text is
        // used.
        const std::string method = call.call.substr(0, call.call.find('('));
        if (wanted) call.call = wanted->name + "." + call.call;
        std::set<std::string> shadowed;  // "Type.field" that a nearer file already set
        // Nearest file first, which the shadowing below depends on.
        for (const Entry* e : entriesAt(listener.file, call.target)) {
            if (!e->type) continue;
            // A response that names a component is matched by type; one that does not is matched
            // by whether the component's type has the method.
            const bool picked = wanted ? e->type->isA(*wanted) : !e->type->findMethods(method).empty();
            if (!picked) continue;
            // The first matching component gives the call its type, turning "Open" into
            // "Door.Open"; the dot then keeps later matches from adding theirs.
            if (!wanted && call.call.find('.') == std::string::npos) call.call = e->type->name + "." + call.call;
            // `by` looks like "Door.onOpen: Raise", and the part before the colon is the key
            // tested in `shadowed`.
            for (RaisedEvent& r : raisesOf(*e))
                if (!shadowed.count(r.by.substr(0, r.by.find(':')))) call.raises.push_back(std::move(r));
            // Added after this entry's own events, so it hides only those of later entries. Keys
            // that raise nothing are added too: a scene that empties a field also hides the
            // template's wiring for it.
            for (auto it = e->json->begin(); it != e->json->end(); ++it) shadowed.insert(typeName(*e) + "." + it.key());
        }
        return call;
    }

    void scanEntry(const Entry& e) {
        // Done before the type test, so an entry of an unknown type still counts as a raiser,
        // though it cannot be a listener.
        for (const RaisedEvent& r : raisesOf(e)) events_[eventIndex_.at(r.event)].raisers.push_back(r);
        if (!e.type) return;
        for (const EventKind& kind : kinds()) {
            // An override that does not mention the event field is not a listener of its own; the
            // template's entry is scanned separately.
            if (!e.type->isA(kind.listener()) || !e.json->contains(kind.eventField)) continue;
            const Json* name = assetRef((*e.json)[kind.eventField]);
            if (!name || !isEvent(name->get<std::string>())) continue;
            EventListener l;
            l.type = e.type->name;
            l.object = e.object;
            l.at = {e.file, e.pointer};
            // Any top-level array may hold responses, so the field's name does not matter, and
            // items that are not responses are skipped.
            for (auto it = e.json->begin(); it != e.json->end(); ++it) {
                if (!it.value().is_array()) continue;
                for (size_t i = 0; i < it.value().size(); ++i)
                    if (isResponse(it.value()[i]))
                        l.calls.push_back(resolveCall(e, it.value()[i], step(step(e.pointer, it.key()), i)));
            }
            events_[eventIndex_.at(name->get<std::string>())].listeners.push_back(std::move(l));
        }
    }

public:
    std::vector<ContentError> missingNamed;

private:
    std::filesystem::path root_;
    std::map<std::string, FileIndex> files_;
    // Components from templates and scenes. No entry is added once scanning starts, so the
    // pointers from entriesAt stay valid.
    std::vector<Entry> entries_;
    std::vector<Entry> assets_;
    std::map<std::string, size_t> assetByName_;
    std::vector<EventWiring> events_;
    // Event name to position in events_; it also decides what isEvent accepts.
    std::map<std::string, size_t> eventIndex_;
};

// Only a template's root has the empty path, which would print as nothing.
std::string placed(const std::string& object) { return object.empty() ? "the template's root" : object; }

}  // namespace

// Returns true so that a static initialiser can do the registering. Kinds added after a read do
// not change results already made.
bool RegisterEventKind(EventKind kind) {
    kinds().push_back(std::move(kind));
    return true;
}

bool RegisterNamedRaiser(std::string event, const TypeInfo& (*raiser)()) {
    namedRaisers().push_back({std::move(event), raiser});
    return true;
}

ContentWiring ContentWiring::Read(const std::filesystem::path& root) {
    ContentWiring w;
    Reader reader(root);
    w.events_ = reader.Read();
    // Filled during Read, so it can be taken only after that call.
    w.missingNamed_ = std::move(reader.missingNamed);
    return w;
}

// Returns null when no event has the name. The pointer leads into events_ and is valid only as
// long as that is.
const EventWiring* ContentWiring::find(std::string_view name) const {
    for (const EventWiring& e : events_)
        if (e.name == name) return &e;
    return nullptr;
}

// Events that have listeners but no raiser, with one problem for each listener, placed where the
// listener is declared. The by-name raisers whose event does not exist come first.
std::vector<ContentError> ContentWiring::Problems() const {
    std::vector<ContentError> out;
    out = missingNamed_;
    for (const EventWiring& e : events_)
        if (e.raisers.empty())
            for (const EventListener& l : e.listeners)
                out.push_back({l.at.file, l.at.pointer,
                               l.type + " on " + placed(l.object) + " answers \"" + e.name + "\", which nothing raises"});
    return out;
}

// Covers events without listeners, while Problems covers those with them, so an event's wiring is
// reported by at most one of the two.
std::vector<ContentError> ContentWiring::Warnings() const {
    std::vector<ContentError> out;
    for (const EventWiring& e : events_) {
        if (!e.listeners.empty()) continue;
        if (e.raisers.empty()) {
            out.push_back({e.declared.file, e.declared.pointer,
                           "event \"" + e.name + "\" is wired nowhere: nothing raises it and no listener answers it"});
            continue;
        }
        // One raiser is enough to show where the event comes from; the rest are left out.
        const RaisedEvent& r = e.raisers.front();
        out.push_back({e.declared.file, e.declared.pointer,
                       "event \"" + e.name + "\" is raised (" + r.by + (r.at.file.empty() ? "" : " on " + placed(r.object) + ", " + r.at.toString()) +
                           ") but no listener answers it"});
    }
    return out;
}

// Prints one event and, with `follow`, the events it leads to. `seen` is shared by the whole walk
// and holds the names already printed in full.
void ContentWiring::describe(const EventWiring& e, int depth, bool follow, std::vector<std::string>& seen,
                             std::string& out) const {
    const std::string pad(static_cast<size_t>(depth) * 4, ' ');
    out += pad + e.name + " (" + e.type + ", " + e.declared.toString() + ")\n";
    // Ends loops: if A leads to B and B back to A, the second A prints only its heading and this
    // note.
    if (std::find(seen.begin(), seen.end(), e.name) != seen.end()) {
        out += pad + "  (followed above)\n";
        return;
    }
    seen.push_back(e.name);
    out += pad + "  raised by:" + (e.raisers.empty() ? " nothing" : "") + "\n";
    for (const RaisedEvent& r : e.raisers)
        out += pad + "    " + r.by + (r.at.file.empty() ? "" : " on " + placed(r.object) + "  (" + r.at.toString() + ")") + "\n";
    out += pad + "  answered by:" + (e.listeners.empty() ? " nothing" : "") + "\n";
    for (const EventListener& l : e.listeners) {
        out += pad + "    " + l.type + " on " + placed(l.object) + "  (" + l.at.toString() + ")\n";
        for (const WiringCall& c : l.calls) {
            out += pad + "      -> " + c.call + " on " + placed(c.target) + "  (" + c.at.pointer + ")\n";
            for (const RaisedEvent& r : c.raises) {
                // A call on a component shows what that component can raise, not what this one
                // operation does; a call of an event's Raise raises it.
                const bool direct = c.target.rfind("asset ", 0) == 0 && r.by == c.call;
                out += pad + "         " + (direct ? "raises " : "its target can raise ") + r.event + " (" + r.by +
                       ", " + r.at.toString() + ")\n";
                // Three levels add 12 spaces, which sets the followed event deeper than the
                // 9-space line that led to it.
                if (follow)
                    if (const EventWiring* next = find(r.event)) describe(*next, depth + 3, follow, seen, out);
            }
        }
    }
    // Follow-ups come from the event asset's own fields, not from a listener, so they hang one
    // level below the event.
    for (const RaisedEvent& r : e.followUps) {
        out += pad + "  then raises " + r.event + " (" + r.by + ", " + r.at.toString() + ")\n";
        if (follow)
            if (const EventWiring* next = find(r.event)) describe(*next, depth + 1, follow, seen, out);
    }
}

std::string ContentWiring::Describe() const {
    std::string out;
    for (const EventWiring& e : events_) {
        // Nothing is followed here, so each event starts with an empty list and is printed in
        // full.
        std::vector<std::string> seen;
        describe(e, 0, false, seen, out);
    }
    return out;
}

std::string ContentWiring::DescribePath(const EventWiring& event) const {
    std::string out;
    // One list for the whole path, so an event reached by several ways is printed in full only the
    // first time.
    std::vector<std::string> seen;
    describe(event, 0, true, seen, out);
    return out;
}

}  // namespace sk
