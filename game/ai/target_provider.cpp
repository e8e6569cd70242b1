/*
 * Keeps one list of candidate fighters, fed by trigger enter, stay and exit reports, and chooses a
 * target from it. Add and Remove both end in CalculateClosestTarget, which prunes the list, picks
 * the nearest entry and passes its body to the aim marker, so GetTarget only returns the last
 * result. Start finds the fighter's own target, which the pruning needs to keep a fighter from
 * choosing itself.
 */
#include "game/ai/target_provider.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/movement/fighter_root.h"

namespace game {

SK_REFLECT(TargetProvider) {
    SK_FIELDS(calcFrequency);
    SK_METHODS(CalculateClosestTarget);
}

void TargetProvider::Start() {
    sk::GameObject* root = FighterRoot(this);
    myTarget_ = root->GetComponent<ITarget>();
    toTargetdirection_ = root->GetComponentInChildren<IToTargetDirection>();
}

ITarget* TargetProvider::TargetOf(sk::Collider* other) {
    if (!other) return nullptr;
    sk::GameObject* root = FighterRootOf(other->gameObject());
    return root ? root->GetComponent<ITarget>() : nullptr;
}

bool TargetProvider::listed(const ITarget* t) const {
    return std::any_of(availableTargets_.begin(), availableTargets_.end(),
                       [t](const sk::Ref<ITarget>& r) { return r.get() == t; });
}

void TargetProvider::Add(ITarget* target) {
    if (target && !listed(target)) availableTargets_.emplace_back(target);
    // Runs even for a null or already listed target, so that periodic stay reports refresh the
    // distances.
    CalculateClosestTarget();
}

void TargetProvider::Remove(ITarget* target) {
    if (target)
        std::erase_if(availableTargets_, [target](const sk::Ref<ITarget>& r) { return r.get() == target; });
    CalculateClosestTarget();
}

void TargetProvider::OnTriggerEnter(sk::Collider* other) { Add(TargetOf(other)); }

// One stay report per interval for the whole volume, whichever collider comes first.
bool TargetProvider::WantsTriggerStay() const { return calcCounter_ < sk::Time::time(); }

void TargetProvider::OnTriggerStay(sk::Collider* other) {
    if (!WantsTriggerStay()) return;
    // With the default 0.3, a report taken at 10.0 s shuts out the others until the clock passes
    // 10.3 s.
    calcCounter_ = sk::Time::time() + calcFrequency;
    Add(TargetOf(other));
}

void TargetProvider::OnTriggerExit(sk::Collider* other) { Remove(TargetOf(other)); }

void TargetProvider::CalculateClosestTarget() {
    ITarget* self = myTarget_.get();
    // After this pass no entry is null, so the loop below may dereference each one unchecked.
    std::erase_if(availableTargets_, [self](const sk::Ref<ITarget>& r) {
        ITarget* t = r.get();
        return !t || t == self || t->Dead();
    });
    sk::Transform* own = self ? self->GetMyBodyTarget() : nullptr;
    const sk::Vector3 from = own ? own->position() : transform()->position();
    // Equals about 31.6 units. When no body is nearer than that, closestTarget_ keeps its earlier
    // value, which the check after the loop still accepts if it is listed and alive.
    float best = 1000;  // a squared distance
    for (const auto& r : availableTargets_) {
        sk::Transform* body = r->GetMyBodyTarget();
        if (!body) continue;
        const sk::Vector3 d = body->position() - from;
        const float sq = glm::dot(d, d);
        if (sq < best) {
            best = sq;
            closestTarget_ = r.get();
        }
    }
    ITarget* chosen = closestTarget_.get();
    if (!chosen || !listed(chosen) || chosen->Dead()) {
        closestTarget_ = nullptr;
        if (toTargetdirection_) toTargetdirection_->SetTarget(nullptr);
    } else if (toTargetdirection_) {
        toTargetdirection_->SetTarget(chosen->GetMyBodyTarget());
    }
}

}  // namespace game
