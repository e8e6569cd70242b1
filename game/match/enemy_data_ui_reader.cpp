/*
 * Applies one roster entry to a badge: the player mark first, then visibility, then either the
 * entry's colour or the knocked-out overlay. IWasSet carries over between calls and decides
 * whether a defeated entry may still show its coin icon.
 */
#include "game/match/enemy_data_ui_reader.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "game/match/knockout_data.h"

namespace game {

SK_REFLECT(EnemyDataUIReader) { SK_FIELDS(myImage, overlayImg, knockoutData, money, playerMark, IWasSet); }

void EnemyDataUIReader::SetupReader(const EnemyDatas& data, bool displayMOney) {
    if (playerMark) playerMark->SetActive(data.player);
    // An entry without an identity (the roster is empty during onboarding) has no badge to show.
    const bool named = !knockoutData || knockoutData->MaterialOf(data.myId) != nullptr;
    // Set on every call, so a badge hidden earlier returns once its entry has a material.
    gameObject()->SetActive(named);
    if (!named) return;
    if (!data.defeated) {
        if (myImage && knockoutData)
            if (sk::Material* m = knockoutData->MaterialOf(data.myId)) myImage->color = m->color;
        if (overlayImg) overlayImg->gameObject()->SetActive(false);
        return;
    }
    if (overlayImg) overlayImg->gameObject()->SetActive(true);
    // A defeated entry first drawn without money sets IWasSet, and later calls with displayMOney
    // then leave the coin icon alone.
    if (displayMOney && !IWasSet) {
        if (money) money->SetActive(true);
    } else {
        IWasSet = true;
    }
}

}  // namespace game
