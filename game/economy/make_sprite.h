#pragma once
// A developer tool on a camera: photographs the children of a holder one after the other and
// writes each picture to a square PNG file ("30.png", "31.png", ...).
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Camera;
class GameObject;
class Image;
class Sprite;
}  // namespace sk

namespace game {

class MakeSprite : public sk::Component {
    SK_OBJECT(MakeSprite, sk::Component)
public:
    sk::Ref<sk::Camera> renderCam;  // found on this object when the component starts
    sk::Ref<sk::Sprite> sprite;     // not used
    sk::Ref<sk::Image> testImage;   // not used
    sk::Ref<sk::GameObject> rewardHolder;
    int32_t size = 2048;            // the pictures' side in pixels
    std::string outputFolder;       // the data folder when empty

    void Start() override;
    void Update() override;
    // Writes the picture of the model on show, then the next model steps in. False when the
    // picture could not be taken or written.
    bool TakeSnapShot();
    std::string OurTempSquareImageLocation();
    int32_t counter() const { return counter_; }
    const std::string& lastWritten() const { return lastWritten_; }

private:
    int32_t counter_ = 0;
    std::string lastWritten_;
};

}  // namespace game
