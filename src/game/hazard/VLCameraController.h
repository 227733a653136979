#pragma once

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Velloren {

// Moves the camera rig smoothly after a follow target, never below a minimum height, and
// moves the camera along its depth axis towards a zoom offset.
class VLCameraController : public engine::Component {
public:
    static engine::Ref<VLCameraController> Instance;

    engine::Ref<engine::GameObject> thisTransform;
    engine::Ref<engine::Camera> thisCamera;
    engine::Ref<engine::Animator> thisAnimator;
    engine::Vec3 initialCameraPosition;
    engine::Vec3 targetPosition;
    engine::Ref<engine::GameObject> followTarget;
    float minimumHeight = -6;
    float moveSpeed = 10;
    float targetZoom = 100;
    float zoomSpeed = 10;

    void OnCreate() override;
    void OnFrame() override;

    // None stops all following and zooming.
    void SetTarget(engine::Ref<engine::GameObject> target) { followTarget = std::move(target); }
    void SetTargetZoom(float zoom) { targetZoom = zoom; }
};

}  // namespace Velloren
