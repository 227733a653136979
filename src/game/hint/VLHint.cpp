#include "game/hint/VLHint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SingletonSlot.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "game/board/BoardModel.h"
#include "game/board/VLGameController.h"
#include "game/board/VLGrid.h"
#include "game/coins/VLResource.h"
#include "game/flow/VLLevelManager.h"
#include "game/hazard/VLWaterLevel.h"
#include "game/shell/UIManager.h"
#include "rules/BoardRules.h"

namespace Velloren {

engine::Ref<VLHint> VLHint::Instance;

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

template <class T>
void Enable(const engine::Ref<T>& component, bool on) {
    if (component) component->SetEnabled(on);
}

std::string Describe(const solver::Move& m) {
    return "row " + std::to_string(m.row) + ", column " + std::to_string(m.from) + " to column " +
           std::to_string(m.to);
}

}  // namespace

VLHint::VLHint() {
    BindOperation("ShowHint", [this] { ShowHint(); });
    BindOperation("RestartLevel", [this] { Restart(); });
}

void VLHint::OnCreate() {
    if (!engine::SingletonSlot::Claim(Instance, *this)) return;
    Clear();
}

void VLHint::OnDestroyed() { worker_.Cancel(); }

VLResource* VLHint::Coins() const {
    VLLevelManager* level = VLLevelManager::Instance.get();
    return level ? level->coinResource.get() : nullptr;
}

bool VLHint::Over() const {
    VLGameController* controller = VLGameController::Instance.get();
    // The controller stops taking drags once the level is won or lost.
    return !controller || !controller->enabled() || controller->gameIsWon;
}

bool VLHint::Playing() const {
    VLLevelManager* level = VLLevelManager::Instance.get();
    VLGrid* grid = VLGrid::Instance.get();
    return !Over() && level && level->isGameRunning && grid && grid->boardBuilt();
}

bool VLHint::BoardReady() const { return Playing() && BoardModel::AtRest(*VLGrid::Instance); }

bool VLHint::SameBoard() const {
    VLGrid* grid = VLGrid::Instance.get();
    return grid && BoardModel::AtRest(*grid) && BoardModel::FromGrid(*grid).SameAs(board_, false);
}

std::optional<solver::Move> VLHint::shownMove() const {
    if (state_ != State::Shown) return std::nullopt;
    return move_;
}

bool VLHint::Affordable() const {
    VLResource* coins = Coins();
    return coins && coins->value >= hintCost;
}

void VLHint::NoCoins() {
    VLResource* coins = Coins();
    Clear();
    Note(State::NoCoins,
         "A hint costs " + std::to_string(hintCost) + " coins. You have " +
             std::to_string(coins ? coins->value : 0) + ".",
         true);
}

void VLHint::ShowHint() {
    if (state_ == State::Waiting || state_ == State::Searching || state_ == State::Shown ||
        state_ == State::Lost || state_ == State::GaveUp)
        return;
    Clear();
    state_ = State::Waiting;
    since_ = time().time;
    if (BoardReady()) StartSearch();
}

void VLHint::Restart() {
    if (state_ != State::Lost && state_ != State::GaveUp) return;
    Clear();
    if (VLLevelManager* level = VLLevelManager::Instance.get()) level->RestartLevel();
}

void VLHint::StartSearch() {
    // The coins are counted once the level is open: the counter reads its balance then.
    if (!Affordable()) return NoCoins();
    VLGrid& grid = *VLGrid::Instance;
    VLWaterLevel* water = VLWaterLevel::Instance.get();
    if (!water) return Clear();
    board_ = BoardModel::FromGrid(grid);
    solver::SolveLimits limits;
    limits.maxStates = static_cast<size_t>(std::max(1, maxStates));
    // A player whose last move came before the water had stopped does not wait for it: a line
    // for a patient player would be the wrong one for them. A player who waits is shown a
    // patient line, or a quick one when only that can still win.
    playing_ = lastMoveAwaited_ ? solver::Player::Patient : solver::Player::Quick;
    std::vector<solver::Player> players{playing_};
    if (playing_ == solver::Player::Patient) players.push_back(solver::Player::Quick);
    worker_.Start(board_, BoardModel::WaterFromScene(*water, grid.framedRows()), 0, limits, players, true);
    state_ = State::Searching;
    since_ = time().time;
}

void VLHint::TrackTempo() {
    VLGameController* controller = VLGameController::Instance.get();
    VLWaterLevel* water = VLWaterLevel::Instance.get();
    if (!controller || !water) return;
    // A release starts a resolution: the move was awaited if the water had stopped since the
    // release before it.
    if (controller->finishingAMove && !wasResolving_) {
        lastMoveAwaited_ = waterRested_;
        waterRested_ = false;
    }
    wasResolving_ = controller->finishingAMove;
    if (!controller->finishingAMove && water->gameObject().position().y >= water->waterLevel)
        waterRested_ = true;
}

void VLHint::OnFrame() {
    TrackTempo();
    const bool asked = world().Get<engine::Input>().GetKeyDown(engine::Key::H);
    UIManager* ui = UIManager::Instance.get();
    if (asked && !(ui && ui->screenIsOpen)) ShowHint();
    ShowPrice();

    if (state_ == State::Idle) return;
    if (Over()) return Clear();
    if (state_ == State::Waiting) {
        // Asked before the level opened or while a move resolves: the search waits for it.
        if (!BoardReady()) return;
        StartSearch();
    } else if (state_ != State::NoCoins && !SameBoard()) {
        // The answer is for the board it was asked for: a move of the player's drops it.
        return Clear();
    }
    if (state_ == State::Searching) return TakeAnswer();
    if (state_ == State::Shown) return PlaceMarkers();
    if (noteUntil_ >= 0 && time().time >= noteUntil_) Clear();
}

void VLHint::TakeAnswer() {
    if (std::optional<solver::SolveResult> result = worker_.Take(world().offLoopWait()))
        return Answer(*result);
    if (time().time - since_ >= searchingNoteDelay && noteText && noteText->text.empty())
        Note(State::Searching, "Looking for the best move...", false);
}

void VLHint::Answer(const solver::SolveResult& result) {
    if (result.solvable && !result.solution.empty()) {
        if (!Affordable()) return NoCoins();
        Coins()->AddToResource(-hintCost);
        move_ = result.solution.front();
        Clear();
        state_ = State::Shown;
        log().Info("hint: " + Describe(move_) + ", " + std::to_string(result.moves) + " moves to win; " +
                   std::to_string(hintCost) + " coins spent");
        Enable(pulse, true);
        Enable(arrow, move_.Slides());
        PlaceMarkers();
        // The player waits for the water, and no patient line was found from here.
        if (result.player != playing_)
            Note(State::Shown,
                 std::string(result.earlierGaveUp ? "A line for a quick player"
                                                  : "Only a quick player can still win") +
                     ": make each move as soon as the board rests, without waiting for the water.",
                 false);
        return;
    }
    if (result.solvable) return Clear();
    Clear();
    if (result.gaveUp) {
        log().Info("hint: gave up after " + std::to_string(result.states) + " boards");
        // Asking again would only give up again on the same board: the way on is a restart.
        Note(State::GaveUp, "No hint found: the search gave up. No coins spent.", false);
        return Show(restartButton, true);
    }
    if (result.blockCount) {
        log().Info("hint: the board's block count never empties it");
        Note(State::Lost,
             "This board can never be emptied: its " + std::to_string(board_.Blocks()) +
                 " blocks do not make whole rows of " + std::to_string(BoardRules::kColumns) +
                 ". No coins spent.",
             false);
    } else if (result.topRow) {
        log().Info("hint: nothing below can fill the top row");
        Note(State::Lost,
             "This board can never be emptied: no groups below the top row add up to its free cells. No "
             "coins spent.",
             false);
    } else {
        log().Info("hint: the board cannot be won in time, even without waiting for the water");
        Note(State::Lost,
             "This board can no longer be won in time, even moving without waiting for the water. No coins "
             "spent.",
             false);
    }
    Show(restartButton, true);
}

void VLHint::Clear() {
    worker_.Cancel();
    state_ = State::Idle;
    noteUntil_ = -1;
    Enable(pulse, false);
    Enable(arrow, false);
    Show(note, false);
    Show(restartButton, false);
    if (noteText) noteText->SetText("");
}

void VLHint::Note(State state, const std::string& text, bool timed) {
    state_ = state;
    if (noteText) noteText->SetText(text);
    Show(note, true);
    noteUntil_ = timed ? time().time + noteSeconds : -1;
}

void VLHint::PlaceMarkers() {
    VLGrid* grid = VLGrid::Instance.get();
    if (!grid || move_.row >= board_.RowCount()) return;
    const solver::Row& row = board_.rows[static_cast<size_t>(move_.row)];
    int index = row.GroupAt(move_.from);
    if (index < 0) return;
    const float width = row.groups[static_cast<size_t>(index)].width;
    const float y = static_cast<float>(move_.row);
    const engine::GameObject& board = grid->gameObject();
    if (engine::SpriteRenderer* p = pulse.get()) {
        // Board cells are a unit wide, centred on their column.
        float centre = static_cast<float>(move_.from) + (width - 1) / 2;
        p->gameObject().SetPosition(board.TransformPoint({centre, y, 0}));
        p->size = {width, 1};
    }
    if (engine::SpriteRenderer* a = arrow.get(); a && move_.Slides()) {
        // Over the free cells the group slides across: from its leading edge to where that
        // edge comes to rest.
        const bool right = move_.to > move_.from;
        float edge =
            right ? static_cast<float>(move_.from) + width - 0.5f : static_cast<float>(move_.from) - 0.5f;
        float length = static_cast<float>(std::abs(move_.to - move_.from));
        float middle = edge + (right ? length : -length) / 2;
        a->gameObject().SetPosition(board.TransformPoint({middle, y, 0}));
        a->size = {length, 1};
        a->sprite = right ? arrowRight : arrowLeft;
    }
}

void VLHint::ShowPrice() {
    const bool enough = Affordable();
    if (priceText) {
        if (std::string price = std::to_string(hintCost); priceText->text != price) priceText->SetText(price);
        priceText->color = enough ? priceColor : shortColor;
    }
    if (buttonFace) buttonFace->color.a = enough ? 1.0f : 0.55f;
}

}  // namespace Velloren
