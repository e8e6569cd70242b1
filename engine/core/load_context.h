#pragma once
// What field readers need while content loads: where they are (for error messages) and how
// to resolve references to assets, objects and templates.
#include <string>
#include <vector>

#include "engine/core/content_error.h"
#include "engine/core/json.h"

namespace sk {

class Object;
class World;

class LoadContext {
public:
    LoadContext(std::string file, std::vector<ContentError>& errors) : file_(std::move(file)), errors_(errors) {}
    virtual ~LoadContext() = default;

    void error(std::string message);
    const std::string& file() const { return file_; }
    std::string pointer() const;
    size_t errorCount() const { return errors_.size(); }

    // Pushes one step of the JSON pointer for the lifetime of the scope.
    class Scope {
    public:
        Scope(LoadContext& ctx, std::string step) : ctx_(ctx) { ctx_.path_.push_back(std::move(step)); }
        Scope(LoadContext& ctx, size_t index) : Scope(ctx, std::to_string(index)) {}
        ~Scope() { ctx_.path_.pop_back(); }

    private:
        LoadContext& ctx_;
    };

    // Resolves {"asset": ...}, {"object": ...} or {"template": ...}; null with a message on failure.
    virtual Object* resolve(const Json& ref, std::string& error) = 0;
    // Layer number by name, -1 if unknown.
    virtual int layer(const std::string& name) const = 0;
    // The content folder, for fields that name files in it (pictures); empty when the content
    // does not come from a folder.
    virtual std::string contentRoot() const { return {}; }

private:
    std::string file_;
    std::vector<std::string> path_;
    std::vector<ContentError>& errors_;
};

}  // namespace sk
