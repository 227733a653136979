/*
 * Compares the UI's held or hovered object with this control's own; without a UI service both
 * answers are false.
 */
#include "engine/Control.h"

#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace engine {

bool Control::pressed() const {
    const UI* ui = world().Find<UI>();
    return ui && ui->held() == &gameObject();
}

bool Control::hovered() const {
    const UI* ui = world().Find<UI>();
    return ui && ui->hovered() == &gameObject();
}

}  // namespace engine
