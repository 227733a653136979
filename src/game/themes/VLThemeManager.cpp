/*
 * Keeps the current colour index and turns it into the sprite blocks are drawn with, in the normal
 * or the high-contrast look. Creation claims the shared instance, shuffles the first theme's
 * colours and reads the contrast setting; GetTheme and SetHighContrast then both pick through
 * InLook. Only the first theme is used, and only its normal colours are shuffled, so the two looks
 * are matched by symbol, not by position.
 */
#include "game/themes/VLThemeManager.h"

#include <utility>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SingletonSlot.h"
#include "engine/SpriteRenderer.h"
#include "engine/Store.h"
#include "engine/World.h"
#include "game/pieces/VLBlockGroup.h"
#include "game/shell/VLSettings.h"

namespace Velloren {

engine::Ref<VLThemeManager> VLThemeManager::Instance;

void VLThemeManager::OnCreate() {
    if (!engine::SingletonSlot::Claim(Instance, *this)) return;
    if (showsCharacters) ShowRandomCharacters();
    if (!themes.empty()) ShuffleThemes(themes[0].colors);
    highContrast_ = VLSettings::IsOn(store(), VLSettings::Setting::HighContrast);
}

engine::Sprite VLThemeManager::InLook(const engine::Sprite& sprite) const {
    if (!sprite || themes.empty() || themes[0].contrastColors.empty()) return sprite;
    const auto& wanted = highContrast_ ? themes[0].contrastColors : themes[0].colors;
    // A sprite already in the wanted look comes back as it is, so a second call changes nothing.
    for (const auto& s : wanted)
        if (s == sprite) return s;
    // The counterpart of the other look: the scene gives each look one sprite a symbol.
    for (const auto& s : wanted)
        if (s && s->symbol == sprite->symbol) return s;
    return sprite;
}

void VLThemeManager::SetHighContrast(bool on) {
    // Set before the loop, because InLook reads it to choose the list.
    highContrast_ = on;
    for (VLBlockGroup* g : world().FindComponents<VLBlockGroup>(true))
        if (engine::SpriteRenderer* skin = g->blockSkin.get()) skin->sprite = InLook(skin->sprite);
}

engine::Sprite VLThemeManager::GetTheme() const {
    int n = ColorCount();
    if (n == 0) {
        log().Error("themes: no colour sprites in the first theme");
        return nullptr;
    }
    // A negative index would stay negative under %, outside the list. Otherwise, with 8 sprites,
    // index 10 gives 10 % 8 = 2.
    if (themeIndex < 0) return InLook(themes[0].colors[0]);
    return InLook(themes[0].colors[themeIndex % n]);
}

void VLThemeManager::NextTheme() {
    if (themeIndex < ColorCount() - 1)
        themeIndex += 1;
    else
        themeIndex = 0;
}

void VLThemeManager::RandomTheme() { themeIndex = random().Range(0, ColorCount() - 1); }

std::vector<engine::Sprite>& VLThemeManager::ShuffleThemes(std::vector<engine::Sprite>& list) {
    int count = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i) {
        // Each place draws from the sprites not yet placed, its own included: in a list of 4, i =
        // 1 draws j from 1 to 3.
        int j = random().Range(i, count);
        std::swap(list[i], list[j]);
    }
    return list;
}

void VLThemeManager::ShowRandomCharacters() {
    if (!showsCharacters) return;
    for (auto& c : characterObjects)
        if (c) c->SetActive(false);
    if (characterObjects.empty()) return;
    int count = random().Range(1, 3);
    for (int k = 0; k < count; ++k) {
        // Two draws may hit the same character, which then shows alone.
        int index = random().Range(0, static_cast<int>(characterObjects.size()));
        if (auto& c = characterObjects[index]) c->SetActive(true);
    }
}

}  // namespace Velloren
