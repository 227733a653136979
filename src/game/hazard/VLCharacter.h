#pragma once

#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Rigidbody2D.h"
#include "engine/SpriteAsset.h"
#include "engine/SpriteRenderer.h"

namespace Velloren {

// A small character that wanders at random and, once under water, takes its breath from the
// distance between the surface and the lowest populated row; it drowns, and the level is
// lost, when the water stands more than one unit above that row.
class VLCharacter : public engine::Component {
public:
    engine::Ref<engine::GameObject> thisTransform;
    engine::Ref<engine::Rigidbody2D> thisRigidbody2D;
    engine::Ref<engine::Animator> thisAnimator;
    engine::Ref<engine::SpriteRenderer> faceObject;
    std::vector<engine::Sprite> faceBreath;  // index 0 the emptiest, the last full breath
    engine::Sprite faceFall;
    engine::Sprite faceDead;
    float health = 40;
    float healthMax = 0;
    float moveSpeed = 3;
    float moveDirection = 0;
    float decisionTime = 2;
    bool isUnderwater = false;

    void OnFirstFrame() override { Setup(); }
    void OnFrame() override;
    void OnFixedStep() override;

    void Setup();
    void SetHealth(float setValue);
    void Die();
    // Called once by the scene when the character reaches the water.
    void Underwater();
    void ChooseDirection();

    // The breath face shown now: its index in faceBreath, or -1 for the fall face and -2 for
    // the dead face.
    int FaceIndex() const;

private:
    void ShowFace(const engine::Sprite& sprite);
};

}  // namespace Velloren
