#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Velloren {

// The level selector's page: the latest levels reached, one tile each, the one being
// played marked, and the tiles still to come (while fewer have been reached) locked.
class LevelSelectorView : public engine::Component {
public:
    // Tile pictures and their numbers, in reading order; the two lists pair up.
    std::vector<engine::Ref<engine::Image>> levelTiles;
    std::vector<engine::Ref<engine::Label>> levelNumbers;
    engine::Ref<engine::Label> caption;
    engine::Color reachedColor{0.3f, 0.72f, 0.5f, 1};
    engine::Color currentColor{0.98f, 0.62f, 0.22f, 1};
    engine::Color lockedColor{1, 1, 1, 0.12f};

    void OnFrame() override;
    // The first level a page of `tiles` shows when `level` is being played.
    static int FirstShown(int level, int tiles);

private:
    void Fill(int level);

    int shownLevel_ = 0;
};

}  // namespace Velloren
