#pragma once
// Base of everything the engine names and can destroy: scene objects, components, data assets.
#include <cstdint>
#include <memory>
#include <string>

namespace sk {

struct TypeInfo;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const TypeInfo& type() const = 0;

    virtual const std::string& name() const { return name_; }
    virtual void setName(std::string name) { name_ = std::move(name); }

    uint64_t instanceId() const { return instanceId_; }
    // False once the engine has destroyed the object; weak handles read empty from then on.
    bool alive() const { return static_cast<bool>(alive_); }
    std::weak_ptr<void> aliveToken() const { return alive_; }

protected:
    // Called by the engine when the object is destroyed for good.
    void markDestroyed() { alive_.reset(); }

private:
    std::string name_;
    std::shared_ptr<char> alive_;
    uint64_t instanceId_;
};

}  // namespace sk
