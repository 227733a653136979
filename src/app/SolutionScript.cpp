/*
 * Turns a list of solver moves into the text of a runner script. Each script starts with the same
 * opening, then has one block of lines per move and ends in `dump`. The waits are not guessed: the
 * moves are played on a copy of the board through the solver's models, which give the frames to
 * write. Board, water and the count of moves made carry over from one move to the next, so moves
 * must be given in playing order.
 */
#include "app/SolutionScript.h"

#include <algorithm>
#include <cstdlib>

#include "game/shell/RateGame.h"
#include "rules/BoardRules.h"
#include "solver/PatientPlay.h"
#include "solver/QuickPlay.h"
#include "solver/Timing.h"

namespace Velloren {

// Waits for the slower of the last row's appearance and the water, plus the margin: with 90 frames
// for the rows and 120 for the water the result is 122.
int SolutionScript::StartFrames(const Level& level) {
    // A board of one row or none waits just the base delay; max keeps an empty board from taking a
    // row's delay off.
    double lastSpawn =
        BoardRules::kSpawnSeconds + BoardRules::kSpawnSecondsPerRow * std::max(0, level.board.RowCount() - 1);
    // The build is the scene's first frame; the last row appears after its delay from there.
    int spawned = 1 + solver::Timing::WaitFrames(lastSpawn, BoardRules::kFrameSeconds);
    return std::max(spawned, level.water.RootFrames()) + kMargin;
}

std::string SolutionScript::MoveLines(const solver::Move& m) {
    std::string s = "press " + std::to_string(m.from) + " " + std::to_string(m.row) + "\n";
    if (m.Slides()) {
        s += "move " + std::to_string(m.to) + " " + std::to_string(m.row) + "\n";
        // One slide a column, each a rise's length; the release waits until the last has arrived.
        int columns = std::abs(m.to - m.from);
        s += "frames " + std::to_string(solver::Timing::Game().riseFrames * columns + 1) + "\n";
    }
    return s + "release\n";
}

namespace {

std::string Which(const SolutionScript::Level& level) {
    if (level.index < 0) return level.name;
    return "level file " + std::to_string(level.index) + " (shown as level " +
           std::to_string(level.index + 1) + ")";
}

std::string ReplayLine(const SolutionScript::Level& level, const std::string& replay) {
    std::string line = "Replay with: " + replay;
    if (level.index < 0) line += " (with " + level.name + " as the current level)";
    return line;
}

}  // namespace

std::string SolutionScript::Win(const Level& level, const std::vector<solver::Move>& moves,
                                const std::string& replay) {
    size_t n = 0;
    // Presses that do not slide are written to the script but not counted: three moves, one of
    // them in place, read as "2 moves".
    for (const solver::Move& m : moves) n += m.Slides() ? 1 : 0;
    std::string what =
        "Wins " + Which(level) + " in " + std::to_string(n) + (n == 1 ? " move" : " moves") +
        ", a shortest win found by velloren solve, for a player who waits for the water to stop "
        "after every move.";
    return Write(level, moves, {what, ReplayLine(level, replay)});
}

std::string SolutionScript::Drown(const Level& level, const std::vector<solver::Move>& moves,
                                  const std::string& replay) {
    std::string what = std::to_string(moves.size()) + " needless moves on " + Which(level) +
                       ": none clears a row, and a character drowns during the last.";
    return Write(level, moves, {what, ReplayLine(level, replay)});
}

std::string SolutionScript::Opening(const Level& level, const std::vector<std::string>& header) {
    std::string s;
    for (const std::string& line : header) s += "# " + line + "\n";
    // The level line comes before the wait, which is timed from that level's scene. With a
    // negative index none is written and the current level stays.
    if (level.index >= 0) s += "level " + std::to_string(level.index) + "\n";
    s += "frames " + std::to_string(StartFrames(level)) + "\n";
    // A player puts the rating prompt of its levels away before playing on.
    if (level.index >= 0 &&
        RateGame::ShowsAt(level.index + 1, RateGame::kFirstShowIndex, RateGame::kShowFrequency))
        s += "tap RateLaterButton\n";
    return s;
}

std::string SolutionScript::Write(const Level& level, const std::vector<solver::Move>& moves,
                                  const std::vector<std::string>& header) {
    std::string s = Opening(level, header);
    solver::Board board = level.board;
    int made = 0;
    for (const solver::Move& m : moves) {
        s += MoveLines(m);
        // Asked before Play, so that both see the board and the count as they stand before this
        // move.
        int drownFrame = solver::PatientPlay::DrownFrame(board, m, level.water, made);
        solver::MoveOutcome outcome = solver::PatientPlay::Play(board, m, level.water, made);
        if (m.Slides()) ++made;
        // A drowning ends the wait at its own frame when that is known; a negative frame falls
        // back to the move's rest. A drowning at frame 40 gives `frames 42`.
        int rest = outcome.drowned && drownFrame >= 0 ? drownFrame : outcome.restFrames;
        s += "frames " + std::to_string(rest + kMargin) + "\n";
        if (outcome.drowned || outcome.won) break;
    }
    s += "dump\n";
    return s;
}

std::string SolutionScript::WriteQuick(const Level& level, const std::vector<solver::Move>& moves,
                                       const std::vector<std::string>& header) {
    std::string s = Opening(level, header);
    solver::Board board = level.board;
    solver::QuickWater water = solver::QuickWater::Start(level.water, 0, false);
    for (const solver::Move& m : moves) {
        s += MoveLines(m);
        solver::QuickWater after;
        solver::MoveOutcome outcome = solver::QuickPlay::Play(board, m, level.water, water, after);
        water = after;
        // The model's wait: the next press comes in the frame after it.
        s += "frames " + std::to_string(outcome.restFrames) + "\n";
        if (outcome.drowned || outcome.won) break;
    }
    // The margin comes once, at the end; between moves it would delay the quick player's next
    // press.
    s += "frames " + std::to_string(kMargin) + "\ndump\n";
    return s;
}

}  // namespace Velloren
