#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/SpriteAsset.h"
#include "engine/SpriteRenderer.h"
#include "solver/Board.h"
#include "solver/Move.h"
#include "solver/SolveWorker.h"

namespace Velloren {

class VLResource;

// The hint: asked for (its button, the H key), it finds the next move of a shortest winning
// sequence from the board as it stands and shows it until the player moves: the group pulses
// and an arrow runs to where it goes. The search runs off the frame loop on a copy of the
// board and the water. A move shown costs `hintCost` coins; with fewer the hint says so and
// nothing is spent. The line shown is for the player as they play: one who waits for the
// water after every move, or one who moves as soon as the board rests (whether the water had
// stopped before their last move tells them apart); a waiting player who can no longer win is shown
// a quick player's line, and told so. A board that neither can win is said to be lost (with
// why: the water, or a block count that never empties it), and a search that gives up says
// that, each with a free restart on offer.
class VLHint : public engine::Component {
public:
    static engine::Ref<VLHint> Instance;

    enum class State {
        Idle,
        // Asked for; waits for the board to stand still.
        Waiting,
        Searching,
        Shown,
        Lost,
        GaveUp,
        NoCoins,
    };

    int hintCost = 20;
    // Past this many boards met the search gives up.
    int maxStates = 3'000'000;
    // How long a note that asks nothing stays up, in seconds of game time; and how long a
    // search runs before the player is told it is on its way.
    float noteSeconds = 3;
    float searchingNoteDelay = 0.25f;
    // The group's pulse, laid over it, and the arrow to its target, in the board's plane.
    engine::Ref<engine::SpriteRenderer> pulse;
    engine::Ref<engine::SpriteRenderer> arrow;
    engine::Sprite arrowRight;
    engine::Sprite arrowLeft;
    // The note under the board that says what the hint found, and the restart it offers.
    engine::Ref<engine::GameObject> note;
    engine::Ref<engine::Label> noteText;
    engine::Ref<engine::GameObject> restartButton;
    // The button's face and its price, which show whether the coins suffice.
    engine::Ref<engine::Image> buttonFace;
    engine::Ref<engine::Label> priceText;
    engine::Color priceColor{1, 0.95f, 0.8f, 1};
    engine::Color shortColor{1, 0.5f, 0.45f, 1};

    VLHint();
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;

    // The button's operation "ShowHint": asks for a hint. Nothing happens while one is on its
    // way or shown.
    void ShowHint();
    // The restart offered with a board that cannot be won ("RestartLevel").
    void Restart();

    State state() const { return state_; }
    // Asked for and not answered yet.
    bool pending() const { return state_ == State::Waiting || state_ == State::Searching; }
    // The move shown, while it is.
    std::optional<solver::Move> shownMove() const;

private:
    // The board may be searched now: the level is played and nothing moves.
    bool BoardReady() const;
    // The level was won or lost.
    bool Over() const;
    // The level is open for moves.
    bool Playing() const;
    // The board stands still as it stood when the hint was asked for.
    bool SameBoard() const;
    VLResource* Coins() const;
    bool Affordable() const;
    // Says the coins do not suffice; nothing is searched or spent.
    void NoCoins();
    void StartSearch();
    void TakeAnswer();
    void Answer(const solver::SolveResult& result);
    // Back to idle: the search dropped, the markers and the note hidden.
    void Clear();
    void Note(State state, const std::string& text, bool timed);
    void PlaceMarkers();
    void ShowPrice();

    State state_ = State::Idle;
    solver::SolveWorker worker_;
    // The board the search or its answer is for: the player's move changes it.
    solver::Board board_;
    solver::Move move_;
    // How the player plays, told from the time between their moves: whether the water had
    // stopped before their last move; and the player the board was searched for first.
    void TrackTempo();
    bool wasResolving_ = false;
    bool waterRested_ = false;
    bool lastMoveAwaited_ = true;
    solver::Player playing_ = solver::Player::Patient;
    double since_ = 0;
    double noteUntil_ = -1;
};

}  // namespace Velloren
