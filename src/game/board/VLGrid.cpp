/*
 * Builds the board of a level and answers questions about its rows. On the first frame a level
 * index is chosen, its file is read, and each entry becomes a group object with its blocks as
 * children, filed in the list of its row. If the file cannot be used, a fallback file takes its
 * place, and if that fails too a fatal notice is posted and no board exists. Afterwards the
 * controller moves groups between the row lists and asks here whether a row is full, of one
 * colour, or still moving. boardBuilt_ separates a board that was cleared from one that was never
 * made.
 */
#include "game/board/VLGrid.h"

#include <string>

#include "engine/Assets.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Notices.h"
#include "engine/SingletonSlot.h"
#include "engine/SpriteRenderer.h"
#include "engine/Store.h"
#include "engine/Waits.h"
#include "engine/World.h"
#include "game/analytics/EventManager.h"
#include "game/board/LevelFile.h"
#include "game/flow/VLLevelManager.h"
#include "game/hazard/VLWaterLevel.h"
#include "game/pieces/VLBlock.h"
#include "game/pieces/VLBlockGroup.h"
#include "game/shell/RateGame.h"
#include "game/themes/VLThemeManager.h"
#include "rules/BoardRules.h"
#include "rules/HazardLayout.h"

namespace Velloren {

engine::Ref<VLGrid> VLGrid::Instance;

namespace {

// The file played when the one asked for does not exist.
constexpr int kFallbackLevelIndex = 3;

}  // namespace

void VLGrid::OnCreate() { engine::SingletonSlot::Claim(Instance, *this); }

void VLGrid::OnFirstFrame() {
    if (!played) return;
    // A test-play callback takes precedence over the level manager's index and skips the
    // level-start event. If it returns no level, nothing is built.
    if (testPlayLevel) {
        if (std::optional<int> level = testPlayLevel()) CreateGridFromJson(*level);
        return;
    }
    VLLevelManager* level = VLLevelManager::Instance.get();
    // Without a level manager the build refuses with its error line.
    CreateGridFromJson(level ? level->levelIndex : 0);
    if (!level) return;
    if (EventManager* events = EventManager::_instance.get())
        events->LogLevelStartEvent(std::to_string(level->level));
}

void VLGrid::CreateGridFromJson(int levelIndex) {
    VLLevelManager* level = VLLevelManager::Instance.get();
    if (!level) {
        log().Error("grid: no level manager in the scene; nothing to build");
        return;
    }
    log().Info("TRYING TO LOAD LEVEL INDEX: " + std::to_string(levelIndex) +
               " (VLLevelManager.Instance.level " + std::to_string(level->level) +
               "  VLLevelManager.Instance.levelIndex " + std::to_string(level->levelIndex) + ")");

    std::string path = LevelFile::AssetPath(levelIndex);
    std::optional<std::string> text = assets().LoadText(path);
    std::optional<LevelFile> file;
    // `file` stays empty both when the text could not be loaded and when Read refused it; either
    // way the fallback below is tried.
    if (text) file = LevelFile::Read(*text, path, log());
    if (file) {
        log().Info("LOADED LEVEL INDEX " + std::to_string(levelIndex));
    } else {
        // Past the last file play goes on from the fallback, which becomes the stored level
        // once it has been read. A file that is there but refused is played around this time
        // only: the player's place stays, for the file once it is repaired.
        const bool missing = assets().Resolve(path).empty();
        if (!missing && !text) log().Error("level file " + path + " refused: it cannot be read");
        // Kept for the log line, as `path` is about to name the fallback.
        const std::string refused = path;
        path = LevelFile::AssetPath(kFallbackLevelIndex);
        text = assets().LoadText(path);
        if (text) file = LevelFile::Read(*text, path, log());
        if (!file) {
            NoLevelFiles(path, text.has_value());
            return;
        }
        if (missing) {
            level->levelIndex = kFallbackLevelIndex;
            // Memory and store are changed together, so this session and the next agree on the
            // level.
            store().SetInt(level->settingsKey_LevelIndex, kFallbackLevelIndex);
        } else {
            log().Error("grid: " + path + " is played in place of the refused " + refused +
                        " this time only; the stored level stays");
        }
    }
    // `text` holds the file really played, since the fallback overwrote it if used.
    log().Info(LevelFile::Quote(*text));

    VLThemeManager* theme = VLThemeManager::Instance.get();
    // The theme is changed before any group is made, because CreateBlockGroup takes its sprite
    // from the current theme.
    if (theme) theme->NextTheme();
    // Rows are appended, so the build expects `rows` to be empty. They must exist before the
    // groups, which are refused for a row that is not there.
    for (int r = 0; r < file->rowCount; ++r) rows.emplace_back();
    for (const LevelEntry& e : file->entries) {
        // GetTheme takes no colour, so the index has to be set just before each group is created.
        if (theme) theme->themeIndex = e.color;
        CreateBlockGroup(e.color, e.width, e.row, e.column);
    }
    // Set only once every group is filed; CheckWin and BoardModel::AtRest do not accept the board
    // before that.
    boardBuilt_ = true;
    // The highest row index that holds a group, or -1 on an empty board. With 8 rows and groups in
    // rows 5 and 6, the search starts at 7 and stops with 6.
    int lowest = -1;
    for (int r = static_cast<int>(rows.size()) - 1; r >= 0 && lowest < 0; --r)
        if (rows[r].FirstGroup()) lowest = r;
    framedRows_ = HazardLayout::FramedRows(static_cast<int>(rows.size()), lowest);

    if (level->levelText) level->levelText->SetText("LEVEL " + std::to_string(level->level));
    // Taken after all groups are made, so it is the full block count against which later counts
    // measure progress.
    level->progressValueMax = static_cast<float>(world().FindComponents<VLBlock>().size());
    if (VLWaterLevel* water = VLWaterLevel::Instance.get()) StartRoutine(water->WaterHeightSetup());

    if (RateGame* rate = RateGame::Instance.get()) {
        // ShowsAt is only asked with a frequency of 1 or more.
        if (rate->showFrequency <= 0) {
            log().Error("rate prompt: showFrequency must be 1 or more; the schedule is skipped");
        } else if (rate->ShowsAt(level->level)) {
            rate->ShowRateApp();
        }
    }
}

void VLGrid::NoLevelFiles(const std::string& fallback, bool fallbackExists) {
    log().Error("grid: no board built: the fallback level file " + fallback +
                (fallbackExists ? " is not a level file either" : " is missing too"));
    // Nothing is stored: the next start, with the files back in place, plays on where the
    // player left off.
    std::string detail = "the game's level files are missing from " + assets().Location("LevelsData");
    if (fallbackExists) detail += " (" + fallback + " is not a level file)";
    world().Get<engine::Notices>().Post(engine::Notices::Kind::Fatal, "The game cannot start", detail);
}

// Makes one group of `amount` blocks and files it in its row. The group's position is that of its
// leftmost block, and the blocks are its children at local x 0, 1, 2 and so on, so moving the
// group moves them all. A group of 3 at column 2 thus covers columns 2 to 4. An empty ref is
// returned when the row does not exist or the template lacks the component.
engine::Ref<VLBlockGroup> VLGrid::CreateBlockGroup(int color, int amount, int rowIndex, int colIndex) {
    if (rowIndex < 0 || rowIndex >= static_cast<int>(rows.size())) {
        log().Error("grid: no row " + std::to_string(rowIndex) + " for a new group");
        return {};
    }
    engine::GameObject& object = world().Instantiate(blockGroupTemplate, &gameObject());
    VLBlockGroup* group = object.GetComponent<VLBlockGroup>();
    if (!group) {
        log().Error("grid: the block group template has no VLBlockGroup");
        world().Destroy(object);
        return {};
    }
    std::vector<engine::Ref<VLBlock>> list;
    for (int k = 0; k < amount; ++k) {
        engine::GameObject& b = world().Instantiate(blockTemplate, &object);
        b.SetLocalPosition({static_cast<float>(k), 0, 0});
        // The name carries the colour: IsSameColor compares these names, so changing their form
        // affects the perfect-row test.
        b.SetName("Block" + std::to_string(color));
        // The blocks' own sprites stay off; the group's skin, sized to the whole width below, is
        // drawn instead.
        if (auto* drawer = b.GetComponent<engine::SpriteRenderer>()) drawer->SetEnabled(false);
        VLBlock* block = b.GetComponent<VLBlock>();
        if (!block) continue;
        block->blockGroup = group;
        list.emplace_back(block);
    }
    if (amount >= 1) {
        engine::Vec2 size{static_cast<float>(amount), 1};
        for (auto* drawer : {group->blockSkin.get(), group->blockOutline.get(), group->blockFlash.get()})
            if (drawer) drawer->size = size;
        if (group->blockSkin && VLThemeManager::Instance)
            group->blockSkin->sprite = VLThemeManager::Instance->GetTheme();
    }
    group->blocks = std::move(list);
    group->colorIndex = color;
    group->rowIndex = rowIndex;
    group->colIndex = colIndex;
    // BoardModel::FromGrid reads the column back from this x, so one unit must remain one column.
    object.SetLocalPosition({static_cast<float>(colIndex), static_cast<float>(rowIndex), 0});
    rows[rowIndex].blockGroups.emplace_back(group);
    StartRoutine(DelayedSpawn(group, static_cast<float>(rowIndex)));
    return group;
}

// Hides the group, then shows it after a delay that grows with its row: row 0 waits kSpawnSeconds,
// row 3 waits three times kSpawnSecondsPerRow longer.
engine::Routine VLGrid::DelayedSpawn(engine::Ref<VLBlockGroup> spawn, float delay) {
    if (!spawn) co_return;
    spawn->Setup();
    spawn->PlayState("BlockHidden");
    co_await engine::WaitSeconds{BoardRules::kSpawnSeconds + BoardRules::kSpawnSecondsPerRow * delay};
    // The group may have been destroyed during the wait, so the ref is tested again.
    if (!spawn) co_return;
    spawn->PlayState("BlockSpawn");
    // Each group sets this, so the game counts as running from the first group that appears.
    if (VLLevelManager* level = VLLevelManager::Instance.get()) level->isGameRunning = true;
}

// Does not check `index`; ShouldDeleteRow tests the range before calling it.
int VLGrid::RowBlockCount(int index) const {
    int n = 0;
    for (auto& g : rows[index].blockGroups)
        if (g) n += static_cast<int>(g->blocks.size());
    return n;
}

bool VLGrid::ShouldDeleteRow(int index) const {
    // A row without groups counts none.
    return index >= 0 && index < static_cast<int>(rows.size()) && BoardRules::IsFull(RowBlockCount(index));
}

// Compares every block's name with the first one found, across all groups of the row. A row
// without blocks has nothing that differs and gives true, so callers ask while the row is still
// filled.
bool VLGrid::IsSameColor(int index) const {
    if (index < 0 || index >= static_cast<int>(rows.size())) return false;
    const std::string* reference = nullptr;
    for (auto& g : rows[index].blockGroups) {
        if (!g) continue;
        for (auto& b : g->blocks) {
            if (!b) continue;
            const std::string& name = b->gameObject().name();
            if (!reference)
                reference = &name;
            else if (name != *reference)
                return false;
        }
    }
    return true;
}

// The result points into `rows`, and is null when no row holds a group.
VLRow* VLGrid::GetLastPopulatedRow() {
    for (int i = static_cast<int>(rows.size()) - 1; i >= 0; --i)
        if (rows[i].FirstGroup()) return &rows[i];
    return nullptr;
}

// The move routine waits on this between passes, so one group still moving holds up the whole
// board.
bool VLGrid::AllGroupsAreStill() const {
    for (auto& row : rows)
        for (auto& g : row.blockGroups)
            if (g && g->isMoving) return false;
    return true;
}

}  // namespace Velloren
