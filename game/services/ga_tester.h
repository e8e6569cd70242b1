#pragma once
// A developer panel: buttons that send one sample event of each kind to the analytics service.
#include "engine/core/component.h"

namespace game {

class GA_Tester : public sk::Component {
    SK_OBJECT(GA_Tester, sk::Component)
public:
    void AdEvent();
    void BusinessEvent();
    void DesignEvent();
    void ErrorEvent();
    void ProgressionEvent();
    void ResourceEvent();
    void printrewarded();
    void InvokeGAEvents() {}
    void CheckInput() {}
};

}  // namespace game
