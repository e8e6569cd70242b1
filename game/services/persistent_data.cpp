/*
 * Holds the three consent flags in memory on one object per world and mirrors them to a small
 * file. Awake settles which object is the world's record and loads the file; after that other code
 * reaches the flags through Find. The saving methods set one flag and then write out all three, so
 * anything changed in memory since the last save is stored along with it.
 */
#include "game/services/persistent_data.h"

#include <system_error>

#include "engine/core/file_read.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/services/object_record.h"
#include "engine/services/service_folder.h"
#include "engine/ui/canvas.h"

namespace game {

SK_REFLECT(PersistentData) {
    SK_FIELDS(canvas, hasAccepted, personalisedAds, analyticsOn);
    SK_METHODS(Load, Save, SaveHasAccepted, SavePersonal, SaveNonPersonal, SaveAnalyticsOn, SaveAnalyticsOff);
}

PerWorld<PersistentData> PersistentData::Instance;

void PersistentData::Awake() {
    if (!Instance) {
        Instance = this;
        world().DontDestroyOnLoad(gameObject());
    } else if (Instance.get() != this) {
        world().Destroy(gameObject());
    }
    // Runs for a duplicate too, so its own flags also come from the file while it lives.
    Load();
}

PersistentData* PersistentData::Find(sk::World& world) {
    // An Instance of another world is passed over; the lookup by name also serves callers that
    // come before Awake has set Instance.
    if (Instance && &Instance->world() == &world) return Instance.get();
    if (sk::GameObject* manager = world.Find(kConsentManagerName)) return manager->GetComponent<PersistentData>();
    return nullptr;
}

bool PersistentData::AnalyticsConsented(sk::World& world) {
    const PersistentData* data = Find(world);
    return data && data->AnalyticsConsented();
}

std::optional<std::filesystem::path> PersistentData::FilePath() const {
    auto folder = sk::ServiceDataFolder(world());
    if (!folder) return std::nullopt;
    // Joined as text because the name starts with a slash: the path's own / operator would take it
    // for an absolute path on POSIX systems and drop the folder.
    return std::filesystem::path(folder->string() + kConsentFileName);
}

void PersistentData::Load() {
    const auto path = FilePath();
    std::error_code ec;
    // Without a file, as on a first run, the flags keep their values, which start as false: no
    // consent.
    if (!path || !std::filesystem::exists(*path, ec)) return;
    sk::log::Info(path->string());
    std::string why;
    sk::FileReadError unreadable;
    const auto bytes = sk::ReadRegularFile(*path, sk::kMaxObjectRecordBytes, &unreadable);
    // Stays empty both when the file could not be read and when its bytes could not be decoded;
    // `bytes` tells the two apart below.
    std::optional<PlayerData> data;
    if (!bytes) why = unreadable.message;
    else data = DecodePlayerData(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), &why);
    if (!data) {
        // A damaged record reads as no record; the damaged bytes stay for whoever looks into it.
        // What could not be read at all (a FIFO, a folder, a huge file) is left where it is.
        std::filesystem::path copy = *path;
        copy += ".damaged";
        std::string kept = "no copy is kept: it could not be read";
        if (bytes) {
            std::string error;
            kept = sk::WriteFileAtomically(copy, std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), &error)
                       ? "a copy is kept as " + copy.string()
                       : "no copy could be kept: " + error;
        }
        sk::log::Warning("Consent file {} cannot be read: {}; {}", path->string(), why, kept);
        // Leaves before a flag is touched, so a bad record is not applied in part.
        return;
    }
    hasAccepted = data->hasAccepted;
    personalisedAds = data->personalisedAds;
    analyticsOn = data->analyticsOn;
}

void PersistentData::Save() {
    const auto folder = sk::ServiceDataFolder(world());
    if (!folder) {
        sk::log::Error("PersistentData: no data folder; the consent choices are not stored");
        return;
    }
    sk::log::Info("saved data path: " + folder->string());
    std::error_code ec;
    std::filesystem::create_directories(*folder, ec);
    std::string error;
    // The values are matched by position, so they must follow the order of PlayerData's members;
    // as all are bools, a swap would still compile.
    const auto bytes = EncodePlayerData({hasAccepted, personalisedAds, analyticsOn});
    if (!sk::WriteFileAtomically(*FilePath(), bytes, &error)) sk::log::Error("PersistentData: " + error);
}

void PersistentData::SaveHasAccepted() {
    hasAccepted = true;
    Save();
}
void PersistentData::SavePersonal() {
    personalisedAds = true;
    Save();
}
void PersistentData::SaveNonPersonal() {
    personalisedAds = false;
    Save();
}
void PersistentData::SaveAnalyticsOn() {
    analyticsOn = true;
    Save();
}
void PersistentData::SaveAnalyticsOff() {
    analyticsOn = false;
    Save();
}

}  // namespace game
