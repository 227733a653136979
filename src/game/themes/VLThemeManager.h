#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/SpriteAsset.h"

namespace Velloren {

// Owns the colour sprites blocks are drawn with, shuffled anew with every scene, and shows
// one or two of the scene's characters.
class VLThemeManager : public engine::Component {
public:
    struct Theme {
        engine::Sprite blockSkin;
        std::vector<engine::Sprite> colors;
        // The same colours in the high-contrast look, each with the symbol of its counterpart.
        std::vector<engine::Sprite> contrastColors;
    };

    static engine::Ref<VLThemeManager> Instance;

    std::vector<Theme> themes;
    int themeIndex = 0;
    // False for a scene that shows none of its characters.
    bool showsCharacters = true;
    std::vector<engine::Ref<engine::GameObject>> characterObjects;

    void OnCreate() override;

    // The sprite for the current colour index: every index below the sprite count has a
    // sprite of its own, so groups that look alike are of one colour, as the perfect-row test
    // judges them. An index past the list (a level file may carry one) wraps around it.
    engine::Sprite GetTheme() const;
    void NextTheme();
    void RandomTheme();
    std::vector<engine::Sprite>& ShuffleThemes(std::vector<engine::Sprite>& list);
    void ShowRandomCharacters();
    // The high-contrast look on or off for every block group now and to come. Only the look
    // changes: each sprite gives way to its counterpart of the same symbol, so the colours,
    // their shuffle and everything the rules read stay as they are.
    void SetHighContrast(bool on);
    bool highContrast() const { return highContrast_; }
    // The sprite for a colour sprite of either look in the look now in force.
    engine::Sprite InLook(const engine::Sprite& sprite) const;

private:
    bool highContrast_ = false;

    int ColorCount() const { return themes.empty() ? 0 : static_cast<int>(themes[0].colors.size()); }
};

}  // namespace Velloren
