#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "game/board/BoardModel.h"
#include "game/board/LevelFile.h"
#include "solver/Generator.h"
#include "solver/LevelCheck.h"
#include "solver/MoveRules.h"
#include "solver/PatientPlay.h"
#include "solver/QuickPlay.h"
#include "solver/Solver.h"
#include "solver/StateSet.h"
#include "support/ReferenceSolver.h"

using namespace Velloren;
using solver::Board;
using solver::Move;

namespace {

Board FromText(const std::string& text) {
    engine::Log log;
    log.SetEchoToStderr(false);
    auto file = LevelFile::Read(text, "test", log);
    Board board;
    std::string why;
    EXPECT_TRUE(file && BoardModel::FromLevelFile(*file, board, why)) << why;
    return board;
}

solver::SolveResult Solve(const Board& board, size_t maxStates = 1'000'000) {
    solver::SolveLimits limits;
    limits.maxStates = maxStates;
    return solver::Solver::Solve(board, BoardModel::WaterAtLevelStart(board), 0, limits);
}

}  // namespace

TEST(Solver, FindsTheShortestWinAndReplaysItOnTheModel) {
    // Row 1's block slides under the gap of row 0, floats up and completes it.
    Board board = FromText(R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","2"]})");
    auto r = Solve(board);
    ASSERT_TRUE(r.solvable);
    EXPECT_FALSE(r.gaveUp);
    EXPECT_EQ(r.moves, 1);
    ASSERT_EQ(r.solution.size(), 1u);
    EXPECT_EQ(r.solution[0], (Move{1, 5, 3}));
    EXPECT_EQ(r.allowance, 4) << "four needless moves live, the fifth drowns";

    // A longer level: the solution, played move by move, wins and never drowns.
    Board five = FromText(
        R"({"Items":["1+1+0+2","2+3+0+1","5+1+0+6","7+1+0+3","1+4+1+3","5+2+1+6","7+1+1+0","0+4+2+5","4+1+2+0",)"
        R"("6+2+2+4","1+1+3+4","2+3+3+5","6+1+3+2","0+4+4+6","4+2+4+3","6+1+4+0","5"]})");
    auto water = BoardModel::WaterAtLevelStart(five);
    auto longer = Solve(five);
    ASSERT_TRUE(longer.solvable);
    EXPECT_EQ(longer.moves, 5);
    int made = 0;
    for (size_t i = 0; i < longer.solution.size(); ++i) {
        ASSERT_TRUE(solver::MoveRules::IsLegal(five, longer.solution[i]));
        auto outcome = solver::PatientPlay::Play(five, longer.solution[i], water, made++);
        ASSERT_FALSE(outcome.drowned);
        EXPECT_EQ(outcome.won, i + 1 == longer.solution.size());
    }
}

TEST(Solver, ProvesLossesAndGivesUpPastItsLimit) {
    // Seven blocks can never fill a row.
    auto seven = Solve(FromText(R"({"Items":["0+3+0+1","4+3+0+2","1+1+1+3","2"]})"));
    EXPECT_FALSE(seven.solvable);
    EXPECT_FALSE(seven.gaveUp);
    EXPECT_EQ(seven.moves, -1);
    EXPECT_TRUE(seven.solution.empty());

    // Winnable in five moves with every unit of water still to come, but not once four
    // needless moves have used the allowance up.
    Board five = FromText(
        R"({"Items":["1+1+0+2","2+3+0+1","5+1+0+6","7+1+0+3","1+4+1+3","5+2+1+6","7+1+1+0","0+4+2+5","4+1+2+0",)"
        R"("6+2+2+4","1+1+3+4","2+3+3+5","6+1+3+2","0+4+4+6","4+2+4+3","6+1+4+0","5"]})");
    auto water = BoardModel::WaterAtLevelStart(five);
    EXPECT_TRUE(solver::Solver::Solve(five, water, 3).solvable);
    auto late = solver::Solver::Solve(five, water, 4);
    EXPECT_FALSE(late.solvable);
    EXPECT_FALSE(late.gaveUp);
    EXPECT_EQ(late.allowance, 0);

    // Twenty-one blocks on eight rows: the search met its cap before, the count answers at once.
    auto odd = Solve(FromText(
        R"({"Items":["0+2+0+1","3+1+0+2","6+1+0+3","1+2+1+4","4+1+1+5","6+1+1+6","0+1+2+1","2+1+2+2",)"
        R"("5+1+2+3","1+1+3+4","3+1+3+5","6+1+3+6","0+2+4+1","4+1+4+2","1+1+5+4","4+1+5+5","0+1+6+6",)"
        R"("1+1+7+2","8"]})"));
    EXPECT_FALSE(odd.solvable);
    EXPECT_FALSE(odd.gaveUp);
    EXPECT_EQ(odd.states, 0u);
    EXPECT_EQ(odd.allowance, 4);

    auto limited = Solve(five, 3);
    EXPECT_TRUE(limited.gaveUp);
    EXPECT_FALSE(limited.solvable);
    EXPECT_GT(limited.states, 3u);

    auto empty = Solve(FromText(R"({"Items":["4"]})"));
    EXPECT_TRUE(empty.solvable);
    EXPECT_EQ(empty.moves, 0);
}

TEST(Solver, APressAndReleaseThatSlidesNothingIsAFreeMoveWhenItFloatsAGroup) {
    // A level file may leave a group with room above: the first release floats it, and a
    // press and release on it costs no water.
    Board board = FromText(R"({"Items":["0+3+0+1","4+4+0+2","3+1+1+3","2"]})");
    EXPECT_FALSE(solver::MoveRules::Settled(board));
    auto r = Solve(board);
    ASSERT_TRUE(r.solvable);
    EXPECT_EQ(r.moves, 0);
    ASSERT_EQ(r.solution.size(), 1u);
    EXPECT_FALSE(r.solution[0].Slides());
}

TEST(Solver, TheModelRefusesBoardsItCannotPlay) {
    engine::Log log;
    log.SetEchoToStderr(false);
    auto overlapping = LevelFile::Read(R"({"Items":["0+3+0+1","2+2+0+2","1"]})", "test", log);
    ASSERT_TRUE(overlapping);
    Board board;
    std::string why;
    EXPECT_FALSE(BoardModel::FromLevelFile(*overlapping, board, why));
    EXPECT_NE(why.find("covers a cell"), std::string::npos) << why;

    // The drowning line of the lowest row must stand above the characters' heads: the scene
    // lays every board it shows out so, and a layout that did not would be refused.
    for (int rows = 1; rows <= LevelFile::kMaxRows; ++rows)
        EXPECT_TRUE(solver::Water::Supports(solver::Water::GameParams(rows), rows, why)) << rows;
    auto high = solver::Water::GameParams(12);
    high.characterTop = high.boardTop;
    EXPECT_FALSE(solver::Water::Supports(high, 12, why));
    EXPECT_NE(why.find("12 rows"), std::string::npos) << why;
}

TEST(LevelCheck, NamesTheObviousMoveTheTrapsAndANeedlessLineThatDrowns) {
    // Row 1's single block completing row 0 is the obvious move, and the best.
    Board board = FromText(R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","2"]})");
    auto water = BoardModel::WaterAtLevelStart(board);
    auto report = solver::LevelCheck::Analyse(board, water);
    ASSERT_TRUE(report.obvious);
    EXPECT_EQ(*report.obvious, (Move{1, 5, 3}));
    EXPECT_TRUE(report.ObviousIsBest());
    EXPECT_EQ(report.tempting, 0);
    ASSERT_FALSE(report.drownLine.empty());
    // The line is needless (clears nothing) and drowns on its last move only.
    int made = 0;
    for (size_t i = 0; i < report.drownLine.size(); ++i) {
        auto outcome = solver::PatientPlay::Play(board, report.drownLine[i], water, made++);
        EXPECT_EQ(outcome.cleared, 0);
        EXPECT_EQ(outcome.drowned, i + 1 == report.drownLine.size());
    }
    EXPECT_EQ(report.drownLine.size(), static_cast<size_t>(report.solve.allowance + 1));
}

TEST(Generator, MakesSettledLevelsThatNeedExactlyTheMovesAsked) {
    for (int moves : {3, 5}) {
        solver::GeneratorOptions o;
        o.seed = 42;
        o.rows = 5;
        o.moves = moves;
        auto board = solver::Generator::Generate(o);
        ASSERT_TRUE(board);
        EXPECT_TRUE(solver::MoveRules::Settled(*board));
        std::string text = solver::Generator::LevelText(*board);
        Board read = FromText(text);
        EXPECT_TRUE(read.SameAs(*board, true)) << text;
        EXPECT_EQ(Solve(read).moves, moves) << text;
        EXPECT_EQ(solver::Generator::LevelText(*solver::Generator::Generate(o)), text) << "the seed decides";
    }
}

TEST(Generator, RefusesAtOnceWhatNoBoardCanNeedAndTellsItsProgress) {
    // One row never clears; a shortest win can be no longer than the water lets a board of two
    // rows live, the least a board can hold before the move that empties it.
    EXPECT_EQ(solver::Generator::MostMoves(1), 0);
    for (int rows : {2, 8, 16}) {
        SCOPED_TRACE(rows);
        int most = solver::Generator::MostMoves(rows);
        ASSERT_GT(most, 0);
        Board last(rows);
        last.Add(0, 0, 1, 0);
        last.Add(1, 0, 1, 0);
        Board bottom(rows);
        bottom.Add(rows - 1, 0, 1, 0);
        auto water = BoardModel::WaterAtLevelStart(bottom);
        EXPECT_TRUE(water.AliveAtRest(last, most - 1));
        EXPECT_FALSE(water.AliveAtRest(last, most));

        solver::GeneratorOptions o;
        o.rows = rows;
        o.moves = most + 1;
        int told = 0;
        o.progress = [&](const std::string&) { ++told; };
        EXPECT_FALSE(solver::Generator::Generate(o));
        EXPECT_EQ(told, 0) << "refused before any board is tried";
    }

    // Each design the solver checks is told, with its verdict.
    solver::GeneratorOptions o;
    o.seed = 3;
    o.rows = 8;
    o.moves = 5;
    std::vector<std::string> told;
    o.progress = [&](const std::string& line) { told.push_back(line); };
    ASSERT_TRUE(solver::Generator::Generate(o));
    ASSERT_FALSE(told.empty());
    EXPECT_NE(told.back().find("proven: 5 moves at the least"), std::string::npos) << told.back();
}

TEST(Generator, DrawsBoardsBackwardsThatTheirLineWins) {
    // Every size the scene shows: the design's own line wins it in time, whatever the solver
    // later finds shorter.
    std::mt19937 rng(5);
    for (int rows = 2; rows <= 16; ++rows) {
        for (int moves : {1, 3, rows - 1, rows + 2}) {
            if (moves < 1 || moves > solver::Generator::MostMoves(rows)) continue;
            SCOPED_TRACE(std::to_string(rows) + " rows, " + std::to_string(moves) + " moves");
            std::optional<solver::Design> design;
            for (int i = 0; i < 200 && !design; ++i) design = solver::Generator::Draw(rng, rows, moves);
            // Setups, clears of many rows at once, and a clear a row on a tall board (whose rows
            // fill up as the undoes put groups back) are drawn, not promised.
            if (!design && (moves > rows - 1 || moves < rows / 4 || (rows > 10 && moves > 8))) continue;
            ASSERT_TRUE(design);
            EXPECT_TRUE(solver::MoveRules::Settled(design->board));
            EXPECT_EQ(design->board.LowestPopulatedRow(), rows - 1);
            ASSERT_EQ(design->line.size(), static_cast<size_t>(moves));
            Board board = design->board;
            auto water = BoardModel::WaterAtLevelStart(board);
            for (size_t i = 0; i < design->line.size(); ++i) {
                ASSERT_TRUE(solver::MoveRules::IsLegal(board, design->line[i]));
                auto outcome = solver::PatientPlay::Play(board, design->line[i], water, static_cast<int>(i));
                ASSERT_FALSE(outcome.drowned);
                EXPECT_EQ(outcome.won, i + 1 == design->line.size());
            }
        }
    }
}

// The solver's shortcuts change no answer: on random settled boards it agrees with the plain
// search it grew from, a quick player never needs more moves than a patient one, and every
// line found wins when replayed on its player's model, move by move.
TEST(Solver, AgreesWithThePlainSearchAndEachLineWinsOnItsPlayersModel) {
    std::mt19937 rng(2026);
    solver::SolveLimits limits;
    limits.maxStates = 30'000;
    int compared = 0;
    for (int i = 0; i < 48; ++i) {
        const int rows = 2 + i % 5;
        Board board = solver::Generator::RandomBoard(rng, rows);
        auto water = BoardModel::WaterAtLevelStart(board);
        auto reference = testsupport::reference::Solve(board, water, 0, limits);
        auto r = solver::Solver::Solve(board, water, 0, limits);
        auto quick =
            solver::Solver::SolveQuick(board, water, solver::QuickWater::Start(water, 0, false), limits);
        // Bounded by the patient line, and by a line that does not win (which it must not trust).
        auto bounded = solver::Solver::SolveFor(solver::Player::Quick, board, water, 0, limits, false, &r);
        solver::SolveResult misleading = r;
        if (!misleading.solution.empty()) misleading.solution.pop_back();
        auto misled =
            solver::Solver::SolveFor(solver::Player::Quick, board, water, 0, limits, false, &misleading);
        solver::SolveLimits foldedAtOnce = limits;
        foldedAtOnce.everyBoardBytes = 0;
        auto folded = solver::Solver::Solve(board, water, 0, foldedAtOnce);
        if (reference.gaveUp || r.gaveUp || quick.gaveUp || folded.gaveUp) continue;
        EXPECT_FALSE(bounded.gaveUp);
        EXPECT_EQ(bounded.moves, quick.moves);
        EXPECT_LE(bounded.states, quick.states);
        EXPECT_EQ(misled.moves, quick.moves);
        ++compared;
        SCOPED_TRACE(solver::Generator::LevelText(board));
        EXPECT_EQ(r.solvable, reference.solvable);
        EXPECT_EQ(r.moves, reference.moves);
        EXPECT_EQ(r.allowance, reference.allowance);
        if (r.solvable) {
            EXPECT_LE(quick.moves, r.moves);
        }
        EXPECT_TRUE(quick.solvable || !r.solvable);

        EXPECT_EQ(folded.solvable, reference.solvable);
        EXPECT_EQ(folded.moves, reference.moves);

        for (const solver::SolveResult* patient : {&r, &folded}) {
            Board patientBoard = board;
            int made = 0;
            for (size_t k = 0; k < patient->solution.size(); ++k) {
                ASSERT_TRUE(solver::MoveRules::IsLegal(patientBoard, patient->solution[k]));
                auto outcome = solver::PatientPlay::Play(patientBoard, patient->solution[k], water, made);
                made += patient->solution[k].Slides() ? 1 : 0;
                ASSERT_FALSE(outcome.drowned);
                EXPECT_EQ(outcome.won, k + 1 == patient->solution.size());
            }
            EXPECT_EQ(made, std::max(patient->moves, 0));
        }
        for (const solver::SolveResult* fast : {&quick, &bounded, &misled}) {
            Board quickBoard = board;
            solver::QuickWater at = solver::QuickWater::Start(water, 0, false);
            for (size_t k = 0; k < fast->solution.size(); ++k) {
                ASSERT_TRUE(solver::MoveRules::IsLegal(quickBoard, fast->solution[k]));
                solver::QuickWater after;
                auto outcome = solver::QuickPlay::Play(quickBoard, fast->solution[k], water, at, after);
                at = after;
                ASSERT_FALSE(outcome.drowned);
                EXPECT_EQ(outcome.won, k + 1 == fast->solution.size());
            }
            EXPECT_EQ(at.moves, std::max(fast->moves, 0));
        }
    }
    EXPECT_GT(compared, 35);
}

// A quick player's search that gives up still answers with the patient player's line, which
// wins for a quick player too: a hint can show its move rather than none.
TEST(Solver, AQuickSearchPastItsBoundAnswersWithTheLineItWasGiven) {
    std::mt19937 rng(8);
    const Board board = solver::Generator::RandomBoard(rng, 8);
    const auto water = BoardModel::WaterAtLevelStart(board);
    const auto patient = solver::Solver::Solve(board, water);
    ASSERT_TRUE(patient.solvable) << solver::Generator::LevelText(board);
    solver::SolveLimits few;
    few.maxStates = 50;
    const auto alone =
        solver::Solver::SolveQuick(board, water, solver::QuickWater::Start(water, 0, false), few);
    EXPECT_TRUE(alone.gaveUp);
    EXPECT_FALSE(alone.solvable);
    const auto bounded =
        solver::Solver::SolveFor(solver::Player::Quick, board, water, 0, few, false, &patient);
    EXPECT_TRUE(bounded.gaveUp);
    EXPECT_TRUE(bounded.solvable);
    EXPECT_EQ(bounded.moves, patient.moves);
    EXPECT_EQ(bounded.solution, patient.solution);
}

// A search that outgrows its storage bound, when asked to, starts again storing only the boards
// after moves that float or clear something, with the quiet slides between them walked through again:
// on this ten-row board (the plain search stores 109k boards) it stores under a tenth as
// many, and its minimum is still the exact one.
TEST(Solver, PastItsStorageBoundTheSearchStoresOnlyBoardsAfterMovesThatFloat) {
    std::mt19937 rng(6);
    const Board board = solver::Generator::RandomBoard(rng, 10);
    const auto water = BoardModel::WaterAtLevelStart(board);
    const auto reference = testsupport::reference::Solve(board, water);
    ASSERT_FALSE(reference.gaveUp);
    ASSERT_GT(reference.states, 100'000u);

    solver::SolveLimits tight;
    tight.maxBytes = size_t{6} << 20;
    tight.foldPastBound = true;
    // The folded search on its own: the bounded one would decide this board first.
    tight.boundPastBound = false;
    const auto r = solver::Solver::Solve(board, water, 0, tight);
    EXPECT_FALSE(r.gaveUp);
    EXPECT_EQ(r.solvable, reference.solvable);
    EXPECT_EQ(r.moves, reference.moves);
    EXPECT_LT(r.states, reference.states / 10);
    Board played = board;
    int made = 0;
    for (size_t k = 0; k < r.solution.size(); ++k) {
        ASSERT_TRUE(solver::MoveRules::IsLegal(played, r.solution[k]));
        const auto outcome = solver::PatientPlay::Play(played, r.solution[k], water, made);
        made += r.solution[k].Slides() ? 1 : 0;
        ASSERT_FALSE(outcome.drowned);
        EXPECT_EQ(outcome.won, k + 1 == r.solution.size());
    }
    EXPECT_EQ(made, r.moves);
}

// Tall dense boards on which the plain search met its 3,000,000-state cap (5 to 6 s) without
// an answer: row 0 has one free cell and no group below is a single block, so no player can
// ever fill it. Both are answered before any search.
TEST(Solver, TallBoardsWhoseTopRowNeverFillsAreLostAtOnce) {
    const std::string boards[] = {
        R"({"Items":["0+2+0+2","2+3+0+0","5+2+0+1","2+4+1+5","6+2+1+6","0+4+2+3","5+3+2+1",)"
        R"("1+2+3+7","3+2+3+0","5+2+3+6","1+3+4+5","5+3+4+0","0+2+5+2","3+2+5+1","6+2+5+0",)"
        R"("2+2+6+7","4+4+6+4","0+4+7+1","4+2+7+2","0+4+8+3","5+2+8+2","1+3+9+5","5+3+9+7",)"
        R"("1+3+10+6","4+2+10+2","6+2+10+1","1+4+11+5","5+2+11+4","0+4+12+2","5+3+12+2","0+4+13+5",)"
        R"("5+2+13+7","14"]})",
        R"({"Items":["0+2+0+7","2+3+0+6","6+2+0+4","0+3+1+3","3+2+1+0","6+2+1+3","1+2+2+3",)"
        R"("4+4+2+1","1+4+3+5","5+3+3+5","1+3+4+5","5+3+4+2","0+3+5+7","3+2+5+1","6+2+5+7",)"
        R"("0+2+6+6","4+2+6+3","6+2+6+4","1+3+7+6","4+2+7+5","6+2+7+2","0+2+8+2","2+2+8+7",)"
        R"("4+3+8+6","0+2+9+6","2+2+9+0","5+2+9+2","0+3+10+6","4+4+10+7","1+4+11+3","5+2+11+0",)"
        R"("0+3+12+0","3+2+12+2","5+2+12+0","0+3+13+2","5+3+13+0","1+3+14+7","4+3+14+0","2+2+15+1",)"
        R"("4+4+15+6","16"]})",
    };
    for (const std::string& text : boards) {
        Board board = FromText(text);
        SCOPED_TRACE(board.RowCount());
        EXPECT_GE(board.RowCount(), 14);
        EXPECT_TRUE(solver::MoveRules::Settled(board));
        auto water = BoardModel::WaterAtLevelStart(board);
        for (solver::Player player : {solver::Player::Patient, solver::Player::Quick}) {
            auto r = solver::Solver::SolveFor(player, board, water, 0, {}, false);
            EXPECT_FALSE(r.solvable);
            EXPECT_FALSE(r.gaveUp);
            EXPECT_TRUE(r.topRow);
            EXPECT_FALSE(r.blockCount);
            EXPECT_EQ(r.states, 0u);
        }
    }
}

// A board's key gives the board back, groups in list order with their marks, whether a row is
// filed left to right (two bytes) or not, empty rows included (those at the bottom are left out
// of the key); a slide patched into the key is the slid board's key.
TEST(StateSet, AKeyGivesTheBoardBackAndASlidePatchesIt) {
    std::mt19937 rng(7);
    solver::StateSet::Key key, slid;
    for (int i = 0; i < 200; ++i) {
        Board board = solver::Generator::RandomBoard(rng, 2 + i % 15);
        // Some rows filed out of column order, some groups marked.
        for (solver::Row& row : board.rows) {
            if (row.count > 1 && rng() % 3 == 0) std::swap(row.groups[0], row.groups[row.count - 1]);
            if (row.count > 0 && rng() % 5 == 0) row.groups[rng() % row.count].marked = true;
        }
        // Empty rows, as clears leave them at the bottom and in between.
        if (i % 3 == 0)
            for (int r = board.RowCount() - 1; r >= 0 && r >= board.RowCount() - 1 - i % 4; --r)
                board.rows[r].Clear();
        if (i % 5 == 0) board.rows[rng() % board.rows.size()].Clear();
        solver::StateSet::Encode(board, key);
        Board back(board.RowCount());
        std::vector<uint16_t> rowStarts(static_cast<size_t>(board.RowCount()));
        solver::StateSet::Decode(key.bytes.data(), key.size, back, rowStarts.data());
        ASSERT_TRUE(back.SameAs(board, false)) << board.Describe() << "\n" << back.Describe();

        std::vector<Move> moves;
        std::vector<int> indexes;
        solver::MoveRules::Moves(board, moves, &indexes);
        for (size_t k = 0; k < moves.size(); ++k) {
            if (!moves[k].Slides()) continue;
            slid = key;
            solver::StateSet::Slide(slid, rowStarts[static_cast<size_t>(moves[k].row)], indexes[k],
                                    board.rows[static_cast<size_t>(moves[k].row)].groups[indexes[k]],
                                    moves[k].to);
            Board moved = board;
            solver::Row& row = moved.rows[static_cast<size_t>(moves[k].row)];
            row.Slide(indexes[k], moves[k].to);
            solver::StateSet::Key expected;
            solver::StateSet::Encode(moved, expected);
            ASSERT_EQ(slid.size, expected.size);
            ASSERT_TRUE(
                std::equal(slid.bytes.begin(), slid.bytes.begin() + slid.size, expected.bytes.begin()))
                << board.Describe() << moves[k].row << " " << moves[k].from << " " << moves[k].to;
        }
    }
}

// The set hands every distinct key one index, in the order first met, and finds it again
// through every growth of its slots, the empty key and keys that differ in one byte included.
TEST(StateSet, EachKeyIsStoredOnceAndFoundAgainAsItGrows) {
    std::mt19937 rng(3);
    solver::StateSet set;
    std::map<std::string, uint32_t> expected;
    solver::StateSet::Key key, back;
    for (int i = 0; i < 60000; ++i) {
        // Few lengths and few byte values: many repeats, many near misses.
        key.size = static_cast<uint16_t>(rng() % 12);
        for (uint16_t b = 0; b < key.size; ++b)
            key.bytes[b] = static_cast<uint8_t>(rng() % (i % 2 ? 3 : 256));
        const std::string text(key.bytes.begin(), key.bytes.begin() + key.size);
        bool added = false;
        const uint32_t index = set.Insert(key, added);
        const auto [at, isNew] = expected.emplace(text, static_cast<uint32_t>(expected.size()));
        ASSERT_EQ(added, isNew) << i;
        ASSERT_EQ(index, at->second) << i;
    }
    ASSERT_EQ(set.size(), expected.size());
    for (const auto& [text, index] : expected) {
        set.KeyOf(index, back);
        ASSERT_EQ(std::string(back.bytes.begin(), back.bytes.begin() + back.size), text);
    }
}
