/*
 * Hands the world a builder for the game scene and one for the editor scene, synthesizing the
 * sounds once, at registration, for game loads to share.
 */
#include "scenes/Scenes.h"

#include "engine/World.h"
#include "scenes/EditorScene.h"
#include "scenes/GameScene.h"

namespace Velloren {

void Scenes::RegisterAll(engine::World& world) {
    world.RegisterScene(GameScene::kName, [sounds = SceneArt::MakeSounds()](engine::World& w) {
        GameScene::Build(w, *sounds);
    });
    world.RegisterScene(EditorScene::kName, EditorScene::Build);
}

std::vector<std::string> Scenes::Names() { return {EditorScene::kName, GameScene::kName}; }

}  // namespace Velloren
