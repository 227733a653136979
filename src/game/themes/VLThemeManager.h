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
    };

    static engine::Ref<VLThemeManager> Instance;

    std::vector<Theme> themes;
    int themeIndex = 0;
    // False for a scene that shows none of its characters.
    bool showsCharacters = true;
    std::vector<engine::Ref<engine::GameObject>> characterObjects;

    void OnCreate() override;

    // The sprite for the current colour index. The last sprite of the list is never handed
    // out: index n - 1 and above show the sprite of index 0.
    engine::Sprite GetTheme() const;
    void NextTheme();
    void RandomTheme();
    std::vector<engine::Sprite>& ShuffleThemes(std::vector<engine::Sprite>& list);
    void ShowRandomCharacters();

private:
    int ColorCount() const { return themes.empty() ? 0 : static_cast<int>(themes[0].colors.size()); }
};

}  // namespace Velloren
