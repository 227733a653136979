#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/board/VLRow.h"

namespace Velloren {

class VLBlockGroup;

// The board of the level being played: its rows and the groups filed in them. Builds the
// level from its file on the first frame and answers the row queries of move resolution.
class VLGrid : public engine::Component {
public:
    static engine::Ref<VLGrid> Instance;

    engine::Prefab blockTemplate;
    engine::Prefab blockGroupTemplate;
    std::vector<VLRow> rows;
    // False for a board laid out by hand rather than played: no level is built on the first
    // frame, and the water and the characters stand still.
    bool played = true;
    // Set by the scene when the run test-plays levels: the level file to build in place of
    // the player's, or nothing to build at all (a test play with no level chosen).
    std::function<std::optional<int>()> testPlayLevel;

    void OnCreate() override;
    void OnFirstFrame() override;

    void CreateGridFromJson(int levelIndex);
    // The caller must have created row `rowIndex` first.
    engine::Ref<VLBlockGroup> CreateBlockGroup(int color, int amount, int rowIndex, int colIndex);
    engine::Routine DelayedSpawn(engine::Ref<VLBlockGroup> spawn, float delay);

    bool ShouldDeleteRow(int index) const;
    bool IsSameColor(int index) const;
    // The populated row with the highest index (lowest on screen); nullptr when every row is
    // empty. Valid until rows are added.
    VLRow* GetLastPopulatedRow();
    bool AllGroupsAreStill() const;

    // Whether a level was built on this board. A board that could not be built (its file and
    // the fallback both missing or unreadable) is empty without having been played, so it
    // never counts as won.
    bool boardBuilt() const { return boardBuilt_; }
    // The rows the level's layout frames, as built (HazardLayout::FramedRows): the floor, the
    // characters and the water's start stand under them for the whole level.
    int framedRows() const { return framedRows_; }

private:
    int RowBlockCount(int index) const;
    // Neither the level asked for nor the fallback could be read: the player is told, and
    // nothing is built or stored.
    void NoLevelFiles(const std::string& fallback, bool fallbackExists);
    bool boardBuilt_ = false;
    int framedRows_ = 0;
};

}  // namespace Velloren
