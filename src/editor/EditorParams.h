#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace engine {
class World;
}

namespace Velloren {

// Carries the level to test-play and the level to edit between the game and editor scenes.
// Lives for the whole run once made.
class EditorParams : public engine::Component {
public:
    static engine::Ref<EditorParams> _instance;

    int testLevel = -1;
    int levelIndexToEdit = -1;
    // The test play was started by the editor's Play: leaving it goes back to the editor.
    bool playedFromEditor = false;
    engine::Ref<engine::GameObject> panel;

    EditorParams();
    void OnCreate() override;
    // Escape in a test play from the editor goes back to the editor instead of quitting.
    bool OnQuitRequested() override;

    void SetTestLevel(int level) { testLevel = level; }
    void LoadEditor();

    // The live parameters object; one is made (and kept across loads) when there is none, as
    // when the developer panel of a game started without the editor is used.
    static EditorParams& Ensure(engine::World& world);
};

}  // namespace Velloren
