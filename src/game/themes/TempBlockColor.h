#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"

namespace Velloren {

// An authoring tint: gives every sprite drawer of a shape one colour and one drawing order
// whenever its values are edited by hand. In play it only gathers the drawers.
class TempBlockColor : public engine::Component {
public:
    std::vector<engine::Ref<engine::SpriteRenderer>> shapeElements;
    engine::Color fillColor{1, 0, 0, 1};
    int sortingOrder = 0;

    void OnCreate() override { GetShapeElements(); }
    void OnValuesEdited() override;

    // Every sprite drawer of the object and its children, inactive ones included.
    void GetShapeElements();
};

}  // namespace Velloren
