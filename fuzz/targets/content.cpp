// The content loader and checker on any one file: the first byte picks whether it is a data
// asset file, a template or the scene; the rest is its text. Checking never crashes, every
// error names a file of the content, and content that checks clean also loads, builds its
// scene and runs a frame.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/animation_curve.h"
#include "engine/core/asset.h"
#include "engine/core/content.h"
#include "engine/core/response_list.h"
#include "engine/core/scene_manager.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "fuzz/fuzz_target.h"

namespace sk::fuzz {

enum class ContentProbeMode { Idle, Spin, Spawn };

// A record, an asset and a component with a field of every kind content can hold.
struct ContentProbeRecord {
    SK_RECORD(ContentProbeRecord)
    int32_t count = 0;
    std::string label;
    std::vector<float> weights;
};

class ContentProbeAsset : public Asset {
    SK_OBJECT(ContentProbeAsset, Asset)
public:
    int32_t i = 0;
    uint32_t u = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    std::string s;
    std::vector<std::string> names;
    Vector2 v2{};
    Vector3 v3{};
    Vector4 v4{};
    Quaternion rot{};
    Color color;
    LayerMask mask;
    ContentProbeMode mode = ContentProbeMode::Idle;
    Ref<ContentProbeAsset> other;
    std::map<std::string, float> table;
    std::vector<ContentProbeRecord> records;
    AnimationCurve curve;
};

class ContentProbe : public Component {
    SK_OBJECT(ContentProbe, Component)
public:
    Ref<GameObject> target;
    Ref<Transform> anchor;
    Ref<GameObject> templateRoot;
    Ref<ContentProbeAsset> probe;
    ResponseList<int> onNumber;
    ResponseList<> onPing;
    int32_t spawns = 0;

    void Start() override {
        // Placing templates and calling responses is what scenes do with what they load.
        for (int32_t n = 0; templateRoot && n < std::min<int32_t>(spawns, 4); ++n) world().Instantiate(templateRoot.get());
        onNumber.Invoke(3);
        onPing.Invoke();
        if (probe) probe->curve.Evaluate(0.5f);
    }
    void Bump(int v) { spawns += v; }
};

}  // namespace sk::fuzz

SK_ENUM_NAMES(sk::fuzz::ContentProbeMode, {sk::fuzz::ContentProbeMode::Idle, "Idle"},
              {sk::fuzz::ContentProbeMode::Spin, "Spin"}, {sk::fuzz::ContentProbeMode::Spawn, "Spawn"})

namespace sk::fuzz {

SK_REFLECT(ContentProbeRecord) { SK_FIELDS(count, label, weights); }
SK_REFLECT(ContentProbeAsset) { SK_FIELDS(i, u, f, d, b, s, names, v2, v3, v4, rot, color, mask, mode, other, table, records, curve); }
SK_REFLECT(ContentProbe) {
    SK_FIELDS(target, anchor, templateRoot, probe, onNumber, onPing, spawns);
    SK_METHODS(Bump);
}

namespace {

const char* const kContentFiles[] = {"assets/fuzz.json", "templates/Fuzz.json", "scenes/a.json"};

const char* const kDefaultScene = R"({"objects": [{"name": "A", "components": [{"type": "ContentProbe",
    "probe": {"asset": "Probe"}, "templateRoot": {"template": "Base"}, "spawns": 1}]}]})";

void WriteContentFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A content folder made once per process: build settings, one asset and one template for
// the fuzzed file to refer to, and the default scene. Removed when the process ends.
struct ContentFolder {
    std::filesystem::path root;
    ContentFolder() {
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        root = base / ("skyknock-fuzz-content-" + std::to_string(getpid()));
        std::filesystem::create_directories(root / "assets");
        std::filesystem::create_directories(root / "templates");
        std::filesystem::create_directories(root / "scenes");
        WriteContentFile(root / "build.json",
                         R"({"scenes": ["scenes/a.json"], "layers": {"8": "Body", "9": "Bullet"},
                             "layerCollisions": [["Body", "Bullet", false]]})");
        WriteContentFile(root / "assets/base.json", R"({"assets": [{"type": "ContentProbeAsset", "name": "Probe"}]})");
        WriteContentFile(root / "templates/Base.json",
                         R"({"name": "Base", "children": [{"name": "Part", "components": [{"type": "ContentProbe"}]}]})");
        WriteContentFile(root / kContentFiles[2], kDefaultScene);
    }
    ~ContentFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

const std::filesystem::path& ContentRoot() {
    static const ContentFolder folder;
    return folder.root;
}

}  // namespace
}  // namespace sk::fuzz

SK_FUZZ_TARGET(content) {
    using namespace sk::fuzz;
    const std::filesystem::path& root = ContentRoot();
    const size_t kind = size > 0 ? data[0] % 3 : 2;
    const std::string text = size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : "";
    // Only the file the last input wrote goes back: the rest of the folder stays as it was made.
    static size_t lastKind = 2;
    if (lastKind != kind) {
        std::error_code ignored;
        if (lastKind == 2) WriteContentFile(root / kContentFiles[2], kDefaultScene);
        else std::filesystem::remove(root / kContentFiles[lastKind], ignored);
    }
    WriteContentFile(root / kContentFiles[kind], text);
    lastKind = kind;

    const auto errors = sk::Content::Check(root);
    static const bool verbose = std::getenv("SKYKNOCK_FUZZ_VERBOSE") != nullptr;  // to see why an input stops early
    if (verbose)
        for (const sk::ContentError& e : errors) std::fprintf(stderr, "%s\n", e.toString().substr(0, 300).c_str());
    for (const sk::ContentError& e : errors)
        FUZZ_CHECK(e.file == "build.json" || e.file == "assets/base.json" || e.file == "templates/Base.json" ||
                   e.file == kContentFiles[0] || e.file == kContentFiles[1] || e.file == kContentFiles[2]);
    if (!errors.empty()) return;

    sk::World world;
    sk::Content content(root);
    FUZZ_CHECK(content.Load(world));
    world.scenes().LoadScene(0);
    for (int frame = 0; frame < 2; ++frame) world.Step(1.0f / 60.0f);
}
