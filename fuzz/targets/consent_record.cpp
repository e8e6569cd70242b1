// The consent file's reader on any bytes: it never reads past them or crashes; what it accepts
// it can write again, and the rewritten record reads back to the same flags.
#include <span>
#include <string>

#include "engine/services/object_record.h"
#include "fuzz/fuzz_target.h"
#include "game/services/player_data.h"

SK_FUZZ_TARGET(consent_record) {
    const std::span<const uint8_t> bytes(data, size);
    std::string why;
    const auto record = sk::DecodeBoolObjectRecord(bytes, &why);
    FUZZ_CHECK(record.has_value() == why.empty());
    if (record) {
        // Whatever was read writes back to bytes that read the same.
        const auto again = sk::DecodeBoolObjectRecord(sk::EncodeBoolObjectRecord(*record), nullptr);
        FUZZ_CHECK(again && again->libraryName == record->libraryName && again->className == record->className &&
                   again->members == record->members);
    }
    const auto flags = game::DecodePlayerData(bytes, &why);
    FUZZ_CHECK(!flags || record);
    if (flags) {
        const auto back = game::DecodePlayerData(game::EncodePlayerData(*flags, record->libraryName), nullptr);
        FUZZ_CHECK(back && back->hasAccepted == flags->hasAccepted &&
                   back->personalisedAds == flags->personalisedAds && back->analyticsOn == flags->analyticsOn);
    }
}
