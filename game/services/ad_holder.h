#pragma once
// What the interstitial and rewarded holders share: one ad object of their kind from the
// mediation service, its start-up, its notifications and their log lines. Each holder is a
// Singleton of its own type, made on first use on a new object of the current scene.
#include <memory>
#include <string>

#include "engine/services/ad_mediation.h"
#include "game/core/singleton.h"

namespace game {

template <class T>
class AdHolder : public Singleton<T> {
public:
    std::shared_ptr<sk::MediatedAd> ad;
    std::string adUnitId;
    std::string gameId;

    void InitServices();
    void InitializationComplete();
    void InitializationFailed(const std::string& e);
    void SetupAd();
    // Shows the ad when it is loaded; otherwise nothing.
    void ShowAd();

    // The unit ids and game id are fixed when the holder is made, from the ad manager's settings.
    void Awake() override;

protected:
    // The rewarded holder adds its reward notification here.
    virtual void attachMore(sk::MediatedAd& ad, sk::Object* owner) {}
    // The notifications go to the persistent ad manager when there is one, so an ad that closes
    // after its holder went with the scene still restarts the pacing and loads again.
    sk::Object* notificationOwner();
};

}  // namespace game
