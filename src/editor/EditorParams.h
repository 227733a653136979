#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace Velloren {

// Carries the level to test-play and the level to edit between the game and editor scenes.
// Lives for the whole run once made.
class EditorParams : public engine::Component {
public:
    static engine::Ref<EditorParams> _instance;

    int testLevel = -1;
    int levelIndexToEdit = -1;
    engine::Ref<engine::GameObject> panel;

    EditorParams();
    void OnCreate() override;

    void SetTestLevel(int level) { testLevel = level; }
    void LoadEditor();
};

}  // namespace Velloren
