#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Velloren {

class VLBlockGroup;

// One cell of a block group. Its collider takes the pointer; in play a press picks the
// block's group, in the level editor the handlers collect and pick groups instead.
class VLBlock : public engine::Component {
public:
    engine::Color color;
    engine::Ref<VLBlockGroup> blockGroup;
    bool selectedBlock = false;
    int defaultRow = 0;

    void OnPointerPressed() override;
    void OnPointerHeld() override { SelectGroup(); }
    void OnPointerEntered() override { SelectGroup(); }
    void OnPointerReleased() override;
    void OnPointerClicked() override;

    // Held after a press, or entered: collects the group into the editor's sweep.
    void SelectGroup();

private:
    // The level editor's branches of the handlers; they live with the editor (editor/).
    void EditorPress();
    void EditorSelectGroup();
    void EditorRelease();
    void EditorClick();
};

}  // namespace Velloren
