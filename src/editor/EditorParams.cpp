#include "editor/EditorParams.h"

#include "engine/Log.h"
#include "engine/SingletonSlot.h"
#include "engine/World.h"
#include "game/flow/VLLevelManager.h"

namespace Velloren {

engine::Ref<EditorParams> EditorParams::_instance;

EditorParams::EditorParams() {
    BindOperation("LoadEditor", [this] { LoadEditor(); });
}

void EditorParams::OnCreate() {
    if (engine::SingletonSlot::Claim(_instance, *this)) world().KeepAcrossLoads(gameObject());
    // The developer panel exists only on the development machine.
    if (!world().developerMode() && panel) panel->SetActive(false);
}

bool EditorParams::OnQuitRequested() {
    if (!playedFromEditor || testLevel < 0 || !world().FindComponent<VLLevelManager>()) return true;
    playedFromEditor = false;
    LoadEditor();
    return false;
}

EditorParams& EditorParams::Ensure(engine::World& world) {
    if (EditorParams* params = _instance.get()) return *params;
    return world.CreateObject({.name = "EditorParams"}).AddComponent<EditorParams>();
}

void EditorParams::LoadEditor() {
    VLLevelManager* level = world().FindComponent<VLLevelManager>();
    if (!level) {
        log().Error("editor: no level manager in this scene to hand a level from; the editor is not opened");
        return;
    }
    // The lose routine is the level manager's: it ends with the game scene.
    StartRoutine(level->Lose());
    // A test play builds its own level, not the player's.
    levelIndexToEdit = testLevel >= 0 ? testLevel : level->levelIndex;
    world().LoadScene("LevelEditor");
}

}  // namespace Velloren
