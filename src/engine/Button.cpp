/*
 * Runs a button's listeners; pointer releases and clicks by name both end in Click, so they share
 * one path.
 */
#include "engine/Button.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

void Button::Click() {
    if (!interactable) return;
    // Listeners may add listeners, load scenes or destroy this button (at the end of the frame).
    auto listeners = onClick;
    for (auto& listener : listeners)
        if (listener) listener();
}

Control::ByName Button::ClickByName() {
    // Click returns silently here, so the refusal is reported before calling it.
    if (!interactable) {
        log().Error("button " + gameObject().name() + " is not interactable");
        return ByName::Refused;
    }
    Click();
    return ByName::Done;
}

void Button::BindOperation(Ref<Component> target, std::string operation) {
    Ref<Button> self(this);
    // Holds Refs because the target or the button may be destroyed before the listener runs; with
    // both gone it does nothing.
    onClick.push_back([self, target, operation = std::move(operation)] {
        if (Component* c = target.get())
            c->CallOperation(operation);
        else if (Button* b = self.get())
            b->log().Error("button " + b->gameObject().name() + ": the target of " + operation + " is gone");
    });
}

}  // namespace engine
