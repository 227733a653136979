#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>

#include "solver/Board.h"
#include "solver/Water.h"

namespace Velloren::solver {

struct GeneratorOptions {
    uint32_t seed = 0;
    int rows = 6;
    // The shortest win must take exactly this many moves.
    int moves = 3;
    // Boards tried before giving up.
    int tries = 3000;
    // The search limit for each board tried: a level that needs more takes too long to check.
    size_t maxStates = 150000;
    // Told every `progressEvery` boards tried how many have been, and how many of them were
    // winnable in some other number of moves.
    std::function<void(int tried, int winnable)> progress;
    int progressEvery = 100;
};

// Makes new levels: random settled boards, kept when the solver proves them winnable in
// exactly the asked number of moves and losable by needless ones.
class Generator {
public:
    static std::optional<Board> Generate(const GeneratorOptions& options);

    // The most moves a shortest win of a settled board of `rows` rows (its last row populated)
    // can take: every move but the last ends at rest with a character alive, and the water
    // spares a board longest when only its top row is left. 0 when no such board can be won:
    // a single row that is not full never clears.
    static int MostMoves(int rows);

    // A settled board of `rows` rows (every group below row 0 hangs under a block of the row
    // above, no row is full, the last row is populated) whose blocks fill whole rows.
    static Board RandomBoard(std::mt19937& rng, int rows);

    // The board as a level file's text: its groups by row, in list order, then the row count.
    static std::string LevelText(const Board& board);

    // Colours the generator uses: the game's palette.
    static constexpr int kColors = 8;
};

}  // namespace Velloren::solver
