/*
 * Looks for a slide worth showing on the board and drags a picture along it, or bobs the picture
 * over the water. OnFrame runs one clock, folds it into a phase from 0 to 1 and passes that to the
 * placement method for the chosen target. A found move is kept between frames, so the gesture
 * repeats on the same group until that group is gone or moves. The search itself is static and
 * reads only the rows it is given.
 */
#include "game/shell/OnBoardingPointer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "game/board/VLGameController.h"
#include "game/board/VLGrid.h"
#include "game/board/VLRow.h"
#include "game/hazard/VLWaterLevel.h"
#include "game/pieces/VLBlockGroup.h"
#include "game/shell/VLSettings.h"

namespace Velloren {

namespace {

constexpr int kColumns = 8;

using Cells = std::array<bool, kColumns>;

// Rounded, not truncated: a group resting at x = 2.9999 is in column 3, not 2.
int Column(const VLBlockGroup& g) { return static_cast<int>(std::lround(g.gameObject().localPosition().x)); }
int Width(const VLBlockGroup& g) { return static_cast<int>(g.blocks.size()); }

// The row's cells taken by its live groups, `except` left out.
Cells Taken(const VLRow& row, const VLBlockGroup* except = nullptr) {
    Cells cells{};
    for (const auto& ref : row.blockGroups) {
        const VLBlockGroup* g = ref.get();
        if (!g || g == except || g->markedForRemove) continue;
        // Cells outside the board are dropped: a group at column 6 with width 3 marks only 6 and
        // 7.
        for (int c = Column(*g); c < Column(*g) + Width(*g); ++c)
            if (c >= 0 && c < kColumns) cells[c] = true;
    }
    return cells;
}

// The bounds come first, so the loop never indexes outside the array: from 6 with width 3 ends at
// 9 and is refused.
bool Free(const Cells& cells, int from, int width) {
    if (from < 0 || from + width > kColumns) return false;
    for (int c = from; c < from + width; ++c)
        if (cells[c]) return false;
    return true;
}

int Count(const Cells& cells) { return static_cast<int>(std::count(cells.begin(), cells.end(), true)); }

// 0 at the ends of a gesture, 1 in its middle, smoothly.
float Ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The slope is zero at both ends, so the drag starts and stops gently: 0.25 gives about 0.16,
    // 0.5 gives 0.5.
    return t * t * (3 - 2 * t);
}

}  // namespace

bool OnBoardingPointer::TeachingMove(const std::vector<VLRow>& rows, Move& move) {
    Move rises, slides;
    // A higher index is a lower row; a group in row r rises into row r - 1.
    for (int r = static_cast<int>(rows.size()) - 1; r >= 0; --r) {
        for (const auto& ref : rows[r].blockGroups) {
            VLBlockGroup* g = ref.get();
            if (!g || g->markedForRemove || g->isMoving) continue;
            const int column = Column(*g), width = Width(*g);
            // The group's own cells are left out, or it would block its own slide by one column.
            const Cells row = Taken(rows[r], g);
            // Shortest slides first, right before left.
            for (int distance = 1; distance < kColumns; ++distance) {
                for (int shift : {distance, -distance}) {
                    // Every cell passed on the way must be free too.
                    bool reachable = true;
                    // Width 2 at column 1 sliding by 3 tests starts 2, 3 and 4, so it can't jump
                    // over a taken cell.
                    for (int step = 1; step <= distance && reachable; ++step)
                        reachable = Free(row, column + (shift > 0 ? step : -step), width);
                    if (!reachable) continue;
                    if (!slides.group) slides = {ref, shift};
                    // Nothing lies above row 0, so its groups can serve only as plain slides.
                    if (r == 0) continue;
                    const Cells above = Taken(rows[r - 1]);
                    if (!Free(above, column + shift, width)) continue;
                    // Free has just ruled out an overlap, so the sum is exact: 6 cells taken above
                    // plus width 2 fill all 8.
                    if (Count(above) + width >= kColumns) {
                        move = {ref, shift};
                        return true;
                    }
                    if (!rises.group) rises = {ref, shift};
                }
            }
        }
    }
    // With no slide at all this stores an empty move, so the caller's old one never survives a
    // failed search.
    move = rises.group ? rises : slides;
    return static_cast<bool>(move.group);
}

void OnBoardingPointer::OnFrame() {
    if (!picture) return;
    clock_ += time().deltaTime;
    // With the default period a clock of 5.5 s leaves 1.1 s, which is phase 0.5. The period must
    // be above zero.
    float phase = std::fmod(clock_, period) / period;
    if (target == Target::Water)
        PointAtWater(phase);
    else
        PointAtMove(phase);
}

void OnBoardingPointer::PointAtMove(float phase) {
    VLGameController* controller = VLGameController::Instance.get();
    // Out of the way while the player holds a group.
    bool holding = controller && controller->_selectedBlockGroup;
    // The shift counts from the column the group had when searched, so it is stale once the group
    // moves. Clearing it first leaves no old move when there is no grid.
    if (!move_.group || move_.group->isMoving) {
        move_ = {};
        if (VLGrid* grid = VLGrid::Instance.get()) TeachingMove(grid->rows, move_);
    }
    VLBlockGroup* g = move_.group.get();
    // The picture is enabled only with a group present, so the return below also guards the later
    // uses of g.
    picture->SetEnabled(g && !holding && g->gameObject().activeInHierarchy());
    if (!picture->enabled()) return;
    // Appear, drag across, hold, fade.
    float along = Ease((phase - 0.15f) / 0.5f);
    // Phase 0.05 gives half opacity, 0.1 to 0.85 full, and 0.925 half again; the drag itself runs
    // from 0.15 to 0.65.
    float alpha = phase < 0.1f ? phase / 0.1f : phase > 0.85f ? (1 - phase) / 0.15f : 1;
    engine::Vec3 start = g->gameObject().position();
    // From the first block to the middle of the group: width 3 adds 1, width 1 adds nothing.
    start.x += (Width(*g) - 1) * 0.5f;
    gameObject().SetPosition({start.x + along * static_cast<float>(move_.shift), start.y, start.z});
    picture->color.a = std::clamp(alpha, 0.0f, 1.0f);
}

void OnBoardingPointer::PointAtWater(float phase) {
    VLWaterLevel* water = VLWaterLevel::Instance.get();
    picture->SetEnabled(water != nullptr);
    if (!water) return;
    engine::Vec3 surface = water->gameObject().position();
    // Reduced motion holds the pointer still over the water.
    float bob = VLSettings::IsOn(store(), VLSettings::Setting::ReducedMotion)
                    ? 0.0f
                    : 0.15f * std::sin(phase * 6.2831853f);
    engine::Vec3 at = gameObject().position();
    gameObject().SetPosition({at.x, surface.y + waterClearance + bob, at.z});
}

}  // namespace Velloren
