/*
 * Eases a camera rig towards a follow target and, separately, the camera inside the rig towards a
 * zoom offset. Creation finds the camera among the children and records its starting local
 * position, which each later zoom is measured from. Without a target the frame does nothing.
 */
#include "game/hazard/VLCameraController.h"

#include <algorithm>

#include "engine/SingletonSlot.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace Velloren {

engine::Ref<VLCameraController> VLCameraController::Instance;

void VLCameraController::OnCreate() {
    if (!engine::SingletonSlot::Claim(Instance, *this)) return;
    thisTransform = gameObject();
    thisCamera = gameObject().GetComponentInChildren<engine::Camera>();
    thisAnimator = gameObject().GetComponentInChildren<engine::Animator>();
    if (thisCamera) initialCameraPosition = thisCamera->gameObject().localPosition();
}

void VLCameraController::OnFrame() {
    if (!followTarget) return;
    engine::Vec3 target = followTarget->position();
    targetPosition = {target.x, std::max(target.y, minimumHeight), target.z};
    // A fraction of the remaining way: speed 10 and a 0.02 s frame give 0.2; from 0.1 s on the rig
    // lands exactly on the target.
    float t = std::clamp(moveSpeed * time().deltaTime, 0.0f, 1.0f);
    gameObject().SetPosition(engine::Vec3::Slerp(gameObject().position(), targetPosition, t));
    if (thisCamera) {
        engine::GameObject& camera = thisCamera->gameObject();
        engine::Vec3 zoomed = initialCameraPosition + engine::Vec3{0, 0, 1} * targetZoom;
        float z = std::clamp(zoomSpeed * time().deltaTime, 0.0f, 1.0f);
        camera.SetLocalPosition(engine::Vec3::Lerp(camera.localPosition(), zoomed, z));
    }
}

}  // namespace Velloren
