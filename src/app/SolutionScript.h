#pragma once

#include <string>
#include <vector>

#include "solver/Board.h"
#include "solver/Move.h"
#include "solver/Water.h"

namespace Velloren {

// Runner scripts that play moves the way the solver's patient player does: each move once
// the board and the water are at rest, with a snapshot at the end.
class SolutionScript {
public:
    struct Level {
        // The level file the script plays (it starts with `level N`), or -1 for whatever
        // level is current.
        int index = -1;
        solver::Board board;
        solver::Water water;
        // What the header calls a level without an index.
        std::string name;
    };

    // `header` comment lines come first ("# " is added). The script stops a few frames after
    // the last move rests, or, if a character drowns, a few frames after that.
    static std::string Write(const Level& level, const std::vector<solver::Move>& moves,
                             const std::vector<std::string>& header);
    // A script that plays a shortest win, with a header that says so and how to replay it
    // (`replay`, the command line).
    static std::string Win(const Level& level, const std::vector<solver::Move>& moves,
                           const std::string& replay);
    // A script of needless moves that drowns a character, with its header.
    static std::string Drown(const Level& level, const std::vector<solver::Move>& moves,
                             const std::string& replay);

    // The same moves as a quick player makes them (QuickPlay): each pressed as soon as the
    // board rests, the water never awaited.
    static std::string WriteQuick(const Level& level, const std::vector<solver::Move>& moves,
                                  const std::vector<std::string>& header);

    // The header's comment lines, the level, the wait for its board and the rating prompt put
    // away: what every script begins with.
    static std::string Opening(const Level& level, const std::vector<std::string>& header);
    // The frames from the scene's first frame until its board has appeared and its water has
    // stopped.
    static int StartFrames(const Level& level);
    // The lines of one move, up to its release: press, drag and wait for the slides to end.
    static std::string MoveLines(const solver::Move& move);
    // Frames of margin after the game is expected to rest, so a script never races it.
    static constexpr int kMargin = 2;
};

}  // namespace Velloren
