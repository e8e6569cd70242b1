#pragma once
// The designer wiring of events, read from the content files: what raises each event asset (a
// component's or asset's field that names it, a response that calls its Raise), which listeners
// answer it, and what their responses call, with the events those calls raise in turn. The game
// names its kinds of event (the event asset type and the listener component that answers it);
// everything else comes from the files and the reflected types.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/load_context.h"

namespace sk {

struct TypeInfo;

// An event asset type, the listener component type that answers it and the listener's field
// that names the event.
struct EventKind {
    const TypeInfo& (*event)();
    const TypeInfo& (*listener)();
    std::string eventField;
};

// Returns true, so it can initialise a namespace-scope constant.
bool RegisterEventKind(EventKind kind);
// For a component type whose code finds its event in the asset store by name instead of a
// field. Where content places such a component, the check also asks that the asset exists.
bool RegisterNamedRaiser(std::string event, const TypeInfo& (*raiser)());

struct WiringPlace {
    std::string file;     // content-relative: "scenes/game.json"
    std::string pointer;  // JSON pointer in the file
    std::string toString() const { return file + " " + (pointer.empty() ? "/" : pointer); }
};

// An event that something raises, and how: "GameManager.OnRoundFinished" (a field that code
// raises) or "ScreenPanelCloser.onClosed: Raise()" (a designer's response).
struct RaisedEvent {
    std::string event;
    std::string by;
    std::string object;  // where the raiser sits: an object path, "asset X", or "" for a root
    WiringPlace at;
};

// One response of a listener and the events its target raises (the target's own raising
// fields and responses).
struct WiringCall {
    std::string target;  // "KnockoutBoard", "Canvas/Board", "asset OnSaveRequested"
    std::string call;    // "KnockoutDataHandler.OnKnockoutOpen", "SetActive"
    WiringPlace at;
    std::vector<RaisedEvent> raises;
};

struct EventListener {
    std::string type;    // the listener's component type
    std::string object;  // its object path in its file
    WiringPlace at;
    std::vector<WiringCall> calls;
};

struct EventWiring {
    std::string name;
    std::string type;
    WiringPlace declared;
    std::vector<RaisedEvent> raisers;
    std::vector<EventListener> listeners;
    std::vector<RaisedEvent> followUps;  // events this event's own asset raises after it
};

class ContentWiring {
public:
    // Reads the scenes, templates and assets under `root`. Files that do not parse are skipped:
    // the content check reports them on its own.
    static ContentWiring Read(const std::filesystem::path& root);

    const std::vector<EventWiring>& events() const { return events_; }
    const EventWiring* find(std::string_view name) const;

    // Errors: a listener on an event that nothing raises, an event that code raises by a name
    // no event asset has.
    std::vector<ContentError> Problems() const;
    // Loose ends that do no harm: an event raised that nothing answers (a hook designers have
    // not used), an event that nothing raises nor answers.
    std::vector<ContentError> Warnings() const;

    // Every event with its raisers and listeners, the listeners' calls one level deep.
    std::string Describe() const;
    // One event, following each call's raised events to their listeners, and so on.
    std::string DescribePath(const EventWiring& event) const;

private:
    void describe(const EventWiring& e, int depth, bool follow, std::vector<std::string>& seen, std::string& out) const;
    std::vector<EventWiring> events_;
    std::vector<ContentError> missingNamed_;  // placed raisers by name of events no asset has
};

}  // namespace sk
