#include "editor/EditorParams.h"

#include "engine/SingletonSlot.h"
#include "engine/World.h"
#include "flow/VLLevelManager.h"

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

void EditorParams::LoadEditor() {
    VLLevelManager* level = world().FindComponent<VLLevelManager>();
    if (!level) return;
    // The lose routine is the level manager's: it ends with the game scene.
    StartRoutine(level->Lose());
    levelIndexToEdit = level->levelIndex;
    world().LoadScene("LevelEditor");
}

}  // namespace Velloren
