/*
 * Gathers the sprite drawers afresh on each edit before writing colour and order to them, so
 * drawers added since the last edit are tinted too.
 */
#include "game/themes/TempBlockColor.h"

#include "engine/GameObject.h"

namespace Velloren {

void TempBlockColor::GetShapeElements() {
    shapeElements.clear();
    for (engine::SpriteRenderer* drawer : gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true))
        shapeElements.emplace_back(drawer);
}

void TempBlockColor::OnValuesEdited() {
    GetShapeElements();
    for (auto& element : shapeElements) {
        if (!element) continue;
        element->color = fillColor;
        element->sortingOrder = sortingOrder;
    }
}

}  // namespace Velloren
