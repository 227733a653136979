#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Control.h"
#include "engine/Ref.h"

namespace engine {

// A control that runs its listeners when clicked: pressed and released over it (see UI), or
// from code and scripts.
class Button final : public Control {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;

    // Runs every listener in order when interactable; nothing otherwise.
    void Click();
    // Adds a listener that calls the operation by name on `target`; a target destroyed by
    // then is an error line.
    void BindOperation(Ref<Component> target, std::string operation);

    void Release() override { Click(); }
    bool Focusable() const override { return interactable; }
    // Refused, with an error line, while not interactable.
    ByName ClickByName() override;
};

}  // namespace engine
