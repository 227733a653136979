#include "app/SolutionScript.h"

#include <algorithm>
#include <cstdlib>

#include "board/BoardRules.h"
#include "solver/PatientPlay.h"
#include "solver/Timing.h"

namespace Velloren {

int SolutionScript::StartFrames(const Level& level) {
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

std::string SolutionScript::Write(const Level& level, const std::vector<solver::Move>& moves,
                                  const std::vector<std::string>& header) {
    std::string s;
    for (const std::string& line : header) s += "# " + line + "\n";
    if (level.index >= 0) s += "level " + std::to_string(level.index) + "\n";
    s += "frames " + std::to_string(StartFrames(level)) + "\n";
    solver::Board board = level.board;
    int made = 0;
    for (const solver::Move& m : moves) {
        s += MoveLines(m);
        int drownFrame = solver::PatientPlay::DrownFrame(board, m, level.water, made);
        solver::MoveOutcome outcome = solver::PatientPlay::Play(board, m, level.water, made);
        if (m.Slides()) ++made;
        int rest = outcome.drowned && drownFrame >= 0 ? drownFrame : outcome.restFrames;
        s += "frames " + std::to_string(rest + kMargin) + "\n";
        if (outcome.drowned || outcome.won) break;
    }
    s += "dump\n";
    return s;
}

}  // namespace Velloren
