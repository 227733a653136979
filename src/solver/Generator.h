#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "solver/Board.h"
#include "solver/Move.h"
#include "solver/Water.h"

namespace Velloren::solver {

struct GeneratorOptions {
    uint32_t seed = 0;
    int rows = 6;
    // The shortest win must take exactly this many moves.
    int moves = 3;
    // Designs tried before giving up.
    int tries = 200;
    // The search limit for the proof of each design: one that needs more is dropped for the next.
    size_t maxStates = 1'500'000;
    // Told, one line at a time, what each design came to.
    std::function<void(const std::string& line)> progress;
};

// A board built backwards from its win, with the line it was built along.
struct Design {
    Board board;
    std::vector<Move> line;
};

// Makes new levels backwards from the empty board: each step undoes a move of the winning
// line, either one that cleared rows (rows put back above a row, each short of the group that
// the move brings up into it) or a slide that set the next one up. Every design is replayed
// along its line, and a level is kept only when the solver proves that its shortest win takes
// exactly the moves asked and that needless moves drown a character.
class Generator {
public:
    static std::optional<Board> Generate(const GeneratorOptions& options);

    // The most moves a shortest win of a settled board of `rows` rows (its last row populated)
    // can take: every move but the last ends at rest with a character alive, and the board
    // before the last move holds two rows at least (one row that is not full never fills, as
    // nothing comes up into it), so the lowest row has risen by `rows` - 2 at most. 0 when no
    // such board can be won: a single row that is not full never clears.
    static int MostMoves(int rows);

    // A design of `rows` rows whose line takes `moves` moves, or none when this draw found none.
    static std::optional<Design> Draw(std::mt19937& rng, int rows, int moves);

    // A settled board of `rows` rows (every group below row 0 hangs under a block of the row
    // above, no row is full, the last row is populated) whose blocks fill whole rows.
    static Board RandomBoard(std::mt19937& rng, int rows);

    // The board as a level file's text: its groups by row, in list order, then the row count;
    // with `rest`, the mark of a level the curve plans as a rest.
    static std::string LevelText(const Board& board, bool rest = false);

    // Boards of more rows than this are drawn with narrow gaps and groups, which keeps their
    // proof within the solver's reach.
    static constexpr int kNarrowAbove = 10;

    // Colours the generator uses: the game's palette.
    static constexpr int kColors = 8;
};

}  // namespace Velloren::solver
