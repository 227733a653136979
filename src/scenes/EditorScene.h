#pragma once

namespace engine {
class World;
}

namespace Velloren {

// The level editor scene "LevelEditor": the camera, a board and game controller in editor
// mode, the theme manager, the editor controller with its launch parameters, the panel that
// lays out or opens a board, the toolbar shown with a board, and the question asked before
// an unexported board is discarded.
class EditorScene {
public:
    static constexpr const char* kName = "LevelEditor";
    static void Build(engine::World& world);
};

}  // namespace Velloren
