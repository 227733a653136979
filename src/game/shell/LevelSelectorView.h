#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Velloren {

// The level selector's page: levels reached, one tile each, the one being played marked, and
// the tiles still to come (while fewer have been reached) locked. It opens on the latest
// levels; the Up and Down keys, or a drag up or down anywhere on the open selector, scroll it a
// row of `columns` at a time, back to level 1 and forward to the level being played. The
// tiles only show: pressing one does nothing.
class LevelSelectorView : public engine::Component {
public:
    // Tile pictures and their numbers, in reading order; the two lists pair up.
    std::vector<engine::Ref<engine::Image>> levelTiles;
    std::vector<engine::Ref<engine::Label>> levelNumbers;
    engine::Ref<engine::Label> caption;
    engine::Color reachedColor{0.3f, 0.72f, 0.5f, 1};
    engine::Color currentColor{0.98f, 0.62f, 0.22f, 1};
    engine::Color lockedColor{1, 1, 1, 0.12f};
    int columns = 5;
    // How far a drag goes, in screen pixels, to scroll one row.
    float dragRowPixels = 76;

    void OnFrame() override;
    // The first level a page of `tiles` shows when `level` is being played.
    static int FirstShown(int level, int tiles);
    // The first level shown now.
    int firstShown() const { return first_; }

private:
    void Fill(int level);
    // Scrolls by whole rows, kept between level 1's row and the latest page.
    void Scroll(int rows);

    int shownLevel_ = 0;
    int first_ = 1;
    int filledFirst_ = 0;
    int filledLevel_ = 0;
    bool dragging_ = false;
    float dragFrom_ = 0;
};

}  // namespace Velloren
