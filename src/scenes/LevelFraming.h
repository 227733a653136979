#pragma once

#include <vector>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"

namespace Velloren {

class VLWaterLevel;

// Lays the game scene out for the level's board once the grid has built it: the floor and
// the characters just below the lowest row, the water's start below them, and the camera
// rig's focus and view framing board, characters and water on the portrait screen.
class LevelFraming : public engine::Component {
public:
    // The board whose rows it measures from, and what it places; set by the scene.
    engine::Ref<engine::GameObject> board;
    engine::Ref<engine::GameObject> floor;
    engine::Ref<engine::GameObject> wallLeft;
    engine::Ref<engine::GameObject> wallRight;
    std::vector<engine::Ref<engine::GameObject>> characters;
    engine::Ref<VLWaterLevel> water;
    engine::Ref<engine::SpriteRenderer> waterBody;
    engine::Ref<engine::GameObject> cameraFocus;
    engine::Ref<engine::GameObject> cameraRig;
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::SpriteRenderer> background;

    // The grid builds its board on its first frame; this runs after it.
    void OnFirstFrame() override;
    // Places everything for a board of `rows` rows (a board that could not be built frames
    // as the smallest).
    void Frame(int rows);
};

}  // namespace Velloren
