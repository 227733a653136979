#pragma once

// Candidate lower bounds on the slides a patient player still needs to win a board, for the
// measurement tool (BoundMeasure.cpp). None of them is used by the game's search: they are
// measured here against exact distances first.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "solver/Board.h"
#include "solver/MoveRules.h"
#include "solver/PatientPlay.h"
#include "solver/Water.h"

namespace boundmeasure {

using namespace Velloren;
using namespace Velloren::solver;

// A bound that proves a board cannot be won at all.
inline constexpr int kNeverWon = 1000;

class MovesLeftBound {
public:
    // Column balance. A clear removes a full row: exactly one block from every column. Floats
    // move blocks straight up. So with R = blocks / 8 rows still to clear and n_c blocks in
    // column c, the excess e_c = n_c - R is left as it is by every clear and every float, and
    // the board is empty only when every e_c is 0. Only a slide changes it: a group of width w
    // slid by d leaves min(d, w) columns and enters min(d, w) others, so it lowers the sum of
    // the positive excesses by at most min(d, w) <= min(w, 8 - w) (d <= 8 - w on a row of 8).
    // Groups never change width and only disappear (in a clear), so the widest such reach of
    // the groups on the board now bounds every later slide's. Hence slides >= ceil(E+ / reach).
    static int ColumnCount(const Board& board) {
        std::array<int, BoardRules::kColumns> excess{};
        int reach = 0;
        if (!Excess(board, excess, reach, nullptr)) return 0;
        int positive = 0;
        for (int e : excess) positive += std::max(e, 0);
        return reach == 0 ? (positive > 0 ? kNeverWon : 0) : (positive + reach - 1) / reach;
    }

    // Column balance as transport. With P_k = e_0 + ... + e_(k-1) for k = 1..7, the board is
    // empty only when S = sum |P_k| is 0, and again only slides change it. A slide of width w
    // by d to the right moves min(d, w) units of excess each by max(d, w) columns (from the
    // cells it leaves to the cells it enters), which changes each P_k by at most min(d, w) and
    // only for the P_k between, so S falls by at most min(d, w) * max(d, w) = d * w
    // <= w * (8 - w); to the left alike. Hence slides >= ceil(S / max w * (8 - w)).
    static int ColumnTransport(const Board& board) {
        std::array<int, BoardRules::kColumns> excess{};
        int product = 0;
        if (!Excess(board, excess, product, &product)) return 0;
        int prefix = 0, sum = 0;
        for (int c = 0; c + 1 < BoardRules::kColumns; ++c) {
            prefix += excess[c];
            sum += std::abs(prefix);
        }
        return product == 0 ? (sum > 0 ? kNeverWon : 0) : (sum + product - 1) / product;
    }

    // The water. A win in k slides from `board` after `made` moves leaves, after slide k - 1
    // (and any presses after it), a board at rest with a character alive after made + k - 1
    // moves, whose lowest populated row is row 1 or lower: a board of row 0 alone never
    // clears, as nothing can rise into it. The surface only climbs, so that board lives only
    // while made + k - 1 <= the most moves a lowest row at row 1 lives through. A bound `h`
    // past that proves the board lost.
    static int WithWater(int h, const Water& water, int made) {
        if (h <= 1) return h;
        int last = MostMovesAlive(water, 1);
        return made + h - 1 > last ? kNeverWon : h;
    }

    // Whether the board can be won with at most `slides` slides (presses free), played
    // exactly: 0, 1, or 2 meaning "not within 1". Costs a move generation per board reached
    // by presses, and one more per slide tried.
    static int LookAheadOne(const Board& board, const Water& water, int made) {
        if (board.Empty()) return 0;
        if (WinsWithin(board, water, made, 0)) return 0;
        return WinsWithin(board, water, made, 1) ? 1 : 2;
    }

    // The most moves after which a character lives with the lowest populated row at `row`.
    static int MostMovesAlive(const Water& water, int row) {
        int m = -1;
        while (m < 400 && !water.Drowns(static_cast<float>(row), water.Settled(m + 1))) ++m;
        return m;
    }

private:
    // Per column, blocks minus rows still to clear; in `reach` the most min(w, 8 - w) of any
    // group, or with `product` the most w * (8 - w). False for an empty board.
    static bool Excess(const Board& board, std::array<int, BoardRules::kColumns>& excess, int& reach,
                       int* product) {
        int blocks = 0;
        for (const Row& row : board.rows)
            for (int i = 0; i < row.count; ++i) {
                const Group& g = row.groups[i];
                for (int c = g.column; c < g.End(); ++c) ++excess[c];
                blocks += g.width;
                const int room = BoardRules::kColumns - g.width;
                reach = std::max(reach, product ? g.width * room : std::min<int>(g.width, room));
            }
        if (blocks == 0) return false;
        const int rows = blocks / BoardRules::kColumns;
        for (int& e : excess) e -= rows;
        return true;
    }

    static bool WinsWithin(const Board& board, const Water& water, int made, int slides) {
        std::vector<Move> moves;
        MoveRules::Moves(board, moves);
        for (const Move& m : moves) {
            if (m.Slides() && slides == 0) continue;
            Board next = board;
            const MoveOutcome outcome = PatientPlay::Play(next, m, water, made);
            if (outcome.drowned) continue;
            if (outcome.won) return true;
            // A press lowers the blocks, so chains of presses end.
            if (WinsWithin(next, water, made + (m.Slides() ? 1 : 0), slides - (m.Slides() ? 1 : 0)))
                return true;
        }
        return false;
    }
};

}  // namespace boundmeasure
