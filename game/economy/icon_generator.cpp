/*
 * Photographs product models into textures that serve as their icons. SetUpIconGenerators clones
 * the studio once per product, and Initialize puts a copy of the model under the spawner.
 * TakeSnapShot then renders one picture, hands it to the product and switches the studio off.
 */
#include "game/economy/icon_generator.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/services/service_folder.h"
#include "engine/ui/sprite.h"
#include "game/economy/shop_item.h"

namespace game {

SK_REFLECT(IconGenerator) {
    SK_FIELDS(renderCam, objectSpawner, sprite);
    SK_METHODS(TakeSnapShot);
}

SK_REFLECT(IconGenerationManager) { SK_FIELDS(iconGenerator, generatorsCountX); }

// Defined here because the header only forward-declares RenderTexture, and unique_ptr needs the
// complete type to delete it.
IconGenerator::IconGenerator() = default;
IconGenerator::~IconGenerator() = default;

void IconGenerator::Initialize(IProduct* prodct) {
    product_ = prodct;
    sk::log::Info("Created with constructor and product");
    sk::Transform* spawner = objectSpawner.get();
    if (!product_ || !spawner) return;
    if (sk::GameObject* model = product_->myModel()) {
        sk::GameObject* copy = world().Instantiate(model, spawner->position(), sk::Quaternion(1, 0, 0, 0), spawner);
        // Entry 0 is the local position and entry 1 the Euler angles. They are set on the spawner,
        // and the copy follows as its child.
        const auto rotPos = product_->GetMyRotPos();
        spawner->setLocalRotation(sk::QuaternionFromEuler(rotPos[1]));
        spawner->setLocalPosition(rotPos[0]);
        copy->SetActive(true);
    }
    TakeSnapShot();
}

void IconGenerator::TakeSnapShot() {
    sk::Camera* cam = renderCam.get();
    if (!cam) return;
    cam->setAspect(1);
    // Assigning destroys the earlier picture, so the camera and the product, if there is one, are
    // handed the new one below.
    texture_ = std::make_unique<sk::RenderTexture>(kIconSize, kIconSize, 24);
    texture_->setName("Icon " + (product_ ? product_->myName() : gameObject()->name()));
    cam->targetTexture = texture_.get();
    cam->Render();
    if (product_) product_->myIcon(texture_.get());
    gameObject()->SetActive(false);
}

std::string IconGenerator::OurTempSquareImageLocation() {
    const auto folder = sk::ServiceDataFolder(world());
    // Each call uses up a number: 50.png, then 51.png.
    const std::string file = "5" + std::to_string(counter_++) + ".png";
    return folder ? (*folder / file).string() : file;
}

void IconGenerator::Update() {
    if (sk::Input::GetKeyUp("s")) TakeSnapShot();
}

void IconGenerationManager::SetUpIconGenerators(const std::vector<IProduct*>& products) {
    if (!iconGenerator) return;
    for (IProduct* product : products) {
        // Counting from 0, studios stand at x = 0, 20, 40. The count is a field, so a later call
        // carries on past the earlier studios.
        auto* studio = world().Instantiate(iconGenerator.get(), sk::Vector3(static_cast<float>(generatorsCountX), -100, 0),
                                           sk::Quaternion(1, 0, 0, 0));
        // Must come before Initialize, whose snapshot switches the studio off again.
        studio->gameObject()->SetActive(true);
        studios_.emplace_back(studio);
        studio->Initialize(product);
        generatorsCountX += 20;
    }
}

}  // namespace game
