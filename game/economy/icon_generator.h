#pragma once
// Item icons photographed from the items' models: each product gets a small studio of its own
// (a camera and a spawn point, well away from the arena) and its picture as a live render texture.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Camera;
class GameObject;
class RenderTexture;
class Sprite;
class Transform;
}  // namespace sk

namespace game {

class IProduct;
class IconGenerator;

class IconGenerator : public sk::Component {
    SK_OBJECT(IconGenerator, sk::Component)
public:
    IconGenerator();
    ~IconGenerator() override;

    sk::Ref<sk::Camera> renderCam;
    sk::Ref<sk::Transform> objectSpawner;
    sk::Ref<sk::Sprite> sprite;  // not used
    static constexpr int kIconSize = 512;

    // The product must outlive the studio (items of page assets do).
    void Initialize(IProduct* prodct);
    void TakeSnapShot();
    std::string OurTempSquareImageLocation();
    IProduct* product() const { return product_; }
    void Update() override;

private:
    IProduct* product_ = nullptr;
    int32_t counter_ = 0;
    // The studio owns its picture; the product's icon reads empty once the studio is gone.
    std::unique_ptr<sk::RenderTexture> texture_;
};

class IconGenerationManager : public sk::Component {
    SK_OBJECT(IconGenerationManager, sk::Component)
public:
    sk::Ref<IconGenerator> iconGenerator;
    int32_t generatorsCountX = 0;

    void SetUpIconGenerators(const std::vector<IProduct*>& products);
    const std::vector<sk::Ref<IconGenerator>>& studios() const { return studios_; }

private:
    std::vector<sk::Ref<IconGenerator>> studios_;
};

}  // namespace game
