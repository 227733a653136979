/*
 * Puts a text on a popup with a fresh tilt and a bounce, moves it to a cleared row's height, and
 * hides it.
 */
#include "game/flow/VLBonus.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "game/shell/VLSettings.h"

namespace Velloren {

void VLBonus::SetText(const std::string& setValue) {
    if (text) text->SetText(setValue);
    // The rotation is replaced, not added to, so repeated texts never tilt past the limit.
    gameObject().SetLocalRotation(random().Range(-rotation, rotation));
    if (thisAnimator) VLSettings::PlayState(*thisAnimator, "Bounce", store());
}

void VLBonus::PlaceAt(engine::Vec3 screenPoint) {
    engine::Vec3 p = gameObject().position();
    gameObject().SetPosition({p.x, screenPoint.y, p.z});
}

void VLBonus::Hide() { gameObject().SetActive(false); }

std::string VLBonus::ShownText() const {
    if (!text || !gameObject().activeInHierarchy() || !(text->color.a > 0)) return "";
    return text->text;
}

}  // namespace Velloren
